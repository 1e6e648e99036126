/*
 * Turns the bytes of a .glb into a Model in three stages. The GLB headers are checked first, then
 * tinygltf parses the content, with callbacks that route file access through the caller's reader
 * and measure images before decoding. Last, readNode walks the node tree and readPrimitive appends
 * one ModelPart per primitive. A ReadContext carries the parsed file, the growing Model, the nodes
 * already met and the vertex total through that walk. Refusals go through fail, and an
 * out-of-range index met on the walk is turned into the same kind of error by read.
 */
#include "engine/model/GltfReader.h"

#include <tiny_gltf.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "engine/core/ImageLimit.h"

namespace {

// The number glTF gives to plain triangle lists; strips and fans have others and are refused.
constexpr int kTriangles = 4;

// Holds references to locals and arguments of GltfReader::read, so it must not outlive that call.
struct ReadContext {
    const tinygltf::Model& gltf;
    const std::string& file;
    Model& model;
    // Nodes met so far, so that a node listed twice (a graph that is no tree) is found at once.
    std::vector<bool>& reached;
    // Total over all primitives placed so far; a mesh used by two nodes counts twice.
    size_t vertices = 0;
};

// Being noreturn lets callers use it where a value would otherwise have to be returned.
[[noreturn]] void fail(const std::string& file, const std::string& what) {
    throw std::runtime_error(file + ": " + what);
}

// a + b and a * b, or false where the result does not fit: every offset and count comes from the file.
bool add(size_t a, size_t b, size_t& out) {
    // The builtin returns true on overflow, hence the negation.
    return !__builtin_add_overflow(a, b, &out);
}
bool multiply(size_t a, size_t b, size_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}

// An accessor's elements, checked once to lie inside its buffer view and that inside its buffer.
struct Elements {
    // Points into the parsed buffer, which the glTF model owns; null for an attribute the
    // primitive lacks.
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next, which may exceed the element's
    // size when attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
};

// An accessor with no buffer view has a negative index, which becomes a huge size_t; at() then
// throws and read reports it.
Elements elementsOf(const ReadContext& c, const tinygltf::Accessor& a, size_t elementSize, size_t stride) {
    const tinygltf::BufferView& view = c.gltf.bufferViews.at(size_t(a.bufferView));
    const tinygltf::Buffer& buffer = c.gltf.buffers.at(size_t(view.buffer));
    size_t viewEnd = 0;
    size_t begin = 0;
    size_t span = 0;
    size_t end = 0;
    // The order matters: each sum is used only after the one before it succeeded, and a count of 0
    // is tested before 1 is taken from it. The last element needs only its own size, not a whole
    // stride: 3 positions of 12 bytes at stride 32 span 2 * 32 + 12 = 76 bytes.
    const bool fits = stride != 0 && add(view.byteOffset, view.byteLength, viewEnd) &&
                      viewEnd <= buffer.data.size() && add(view.byteOffset, a.byteOffset, begin) &&
                      (a.count == 0 || (multiply(a.count - 1, stride, span) && add(span, elementSize, span) &&
                                        add(begin, span, end) && end <= viewEnd));
    if (!fits) fail(c.file, "an accessor runs past its buffer");
    return {buffer.data.data() + begin, stride, a.count};
}

Elements floatElements(const ReadContext& c, const tinygltf::Accessor& a, int floats) {
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) fail(c.file, "vertex data must be float");
    const int stride = a.ByteStride(c.gltf.bufferViews.at(size_t(a.bufferView)));
    // ByteStride gives a negative value for an invalid layout; it is passed on as 0, which
    // elementsOf refuses.
    return elementsOf(c, a, sizeof(float) * size_t(floats), stride > 0 ? size_t(stride) : 0);
}

// Signed integers and floats have a size too and pass here; readIndex refuses them when the first
// index is read.
Elements indexElements(const ReadContext& c, const tinygltf::Accessor& a) {
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (size <= 0) fail(c.file, "indices must be unsigned integers");
    const tinygltf::BufferView& view = c.gltf.bufferViews.at(size_t(a.bufferView));
    // A view that states no stride holds its indices tightly packed.
    return elementsOf(c, a, size_t(size), view.byteStride != 0 ? view.byteStride : size_t(size));
}

// Has no bounds check: the caller must keep index below e.count. Copying bytes avoids relying on
// the alignment of offsets taken from the file.
void readFloats(const Elements& e, size_t index, float* out, int count) {
    std::memcpy(out, e.first + index * e.stride, sizeof(float) * size_t(count));
}

uint32_t readIndex(const ReadContext& c, const tinygltf::Accessor& a, const Elements& e, size_t index) {
    const unsigned char* p = e.first + index * e.stride;
    switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        // Low byte first: the bytes 0x34, 0x12 give 0x1234, which is 4660.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v = 0;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        fail(c.file, "indices must be unsigned integers");
    }
}

// Returns null when the attribute is absent, leaving the caller to decide whether it is required;
// one of the wrong shape is an error.
const tinygltf::Accessor* attribute(const ReadContext& c, const tinygltf::Primitive& p, const char* name,
                                    int type) {
    const auto it = p.attributes.find(name);
    if (it == p.attributes.end()) return nullptr;
    const tinygltf::Accessor& a = c.gltf.accessors.at(size_t(it->second));
    if (a.type != type) fail(c.file, std::string("attribute ") + name + " has the wrong type");
    return &a;
}

// Returns an index into the model's images, or -1 for no texture. The glTF index names a texture,
// which in turn names its image; that image must have been decoded to four channels.
int imageOf(const ReadContext& c, int textureIndex) {
    if (textureIndex < 0) return -1;
    const tinygltf::Texture& t = c.gltf.textures.at(size_t(textureIndex));
    if (t.source < 0) fail(c.file, "texture " + std::to_string(textureIndex) + " has no image");
    const tinygltf::Image& image = c.gltf.images.at(size_t(t.source));
    if (image.image.empty() || image.component != 4)
        fail(c.file, "texture image \"" + (image.uri.empty() ? image.name : image.uri) + "\" cannot be read");
    return t.source;
}

Material readMaterial(const ReadContext& c, int index) {
    Material m;
    // A primitive that names no material gets the defaults of Material.
    if (index < 0) return m;
    const tinygltf::Material& g = c.gltf.materials.at(size_t(index));
    const tinygltf::PbrMetallicRoughness& pbr = g.pbrMetallicRoughness;
    m.baseColor = Vec4(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                       float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3]));
    m.metallic = float(pbr.metallicFactor);
    m.roughness = float(pbr.roughnessFactor);
    m.emissive = Vec3(float(g.emissiveFactor[0]), float(g.emissiveFactor[1]), float(g.emissiveFactor[2]));
    // The extension scales the emissive colour beyond 1: (1, 0.5, 0) with strength 4 becomes (4,
    // 2, 0).
    const auto strength = g.extensions.find("KHR_materials_emissive_strength");
    if (strength != g.extensions.end() && strength->second.Has("emissiveStrength"))
        m.emissive *= float(strength->second.Get("emissiveStrength").GetNumberAsDouble());
    m.baseColorTexture = imageOf(c, pbr.baseColorTexture.index);
    m.metallicRoughnessTexture = imageOf(c, pbr.metallicRoughnessTexture.index);
    m.normalTexture = imageOf(c, g.normalTexture.index);
    m.emissiveTexture = imageOf(c, g.emissiveTexture.index);
    return m;
}

// Checks the layout and counts of a primitive first, then copies it into one part without an index
// list: a quad of 4 vertices and 6 indices becomes 6 vertices.
void readPrimitive(ReadContext& c, const tinygltf::Primitive& p, const Mat4& transform) {
    if (p.mode != kTriangles) fail(c.file, "only triangle primitives are drawn");
    const tinygltf::Accessor* positions = attribute(c, p, "POSITION", TINYGLTF_TYPE_VEC3);
    if (positions == nullptr) fail(c.file, "a primitive has no POSITION");
    const tinygltf::Accessor* normals = attribute(c, p, "NORMAL", TINYGLTF_TYPE_VEC3);
    const tinygltf::Accessor* uvs = attribute(c, p, "TEXCOORD_0", TINYGLTF_TYPE_VEC2);
    const tinygltf::Accessor* indices = p.indices >= 0 ? &c.gltf.accessors.at(size_t(p.indices)) : nullptr;
    const Elements position = floatElements(c, *positions, 3);
    const Elements normal = normals != nullptr ? floatElements(c, *normals, 3) : Elements{};
    const Elements uv = uvs != nullptr ? floatElements(c, *uvs, 2) : Elements{};
    const Elements index = indices != nullptr ? indexElements(c, *indices) : Elements{};
    // The loop below uses one index for all attributes and checks it only against the positions,
    // so the others must be at least as long.
    if ((normals != nullptr && normal.count < position.count) ||
        (uvs != nullptr && uv.count < position.count))
        fail(c.file, "a primitive's attributes have fewer elements than its positions");
    const size_t count = indices != nullptr ? index.count : position.count;
    if (count % 3 != 0) fail(c.file, "a triangle primitive's vertex count is not a multiple of 3");
    // Subtracting cannot wrap, because c.vertices gets past this test only while within the limit.
    // It also comes before the reserve, so a huge count is refused before memory is taken for it.
    if (count > GltfReader::kMaxVertices - c.vertices)
        fail(c.file, "more than " + std::to_string(GltfReader::kMaxVertices) + " vertices to draw");
    c.vertices += count;

    // Mirroring x turns the model into left-handed space.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    // The mirror stands on the left so that it acts last, after all node transforms: a vertex
    // placed at x = 2 ends at x = -2.
    const Mat4 place = mirror * transform;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; the
    // 3x3 part leaves out the translation.
    const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
    ModelPart part;
    part.material = readMaterial(c, p.material);
    part.mesh.vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t v = indices != nullptr ? readIndex(c, *indices, index, i) : i;
        // Must come before the reads below, which do not check the index themselves.
        if (v >= position.count) fail(c.file, "an index points past the vertices");
        MeshVertex out{};
        readFloats(position, v, glm::value_ptr(out.position), 3);
        if (normals != nullptr) readFloats(normal, v, glm::value_ptr(out.normal), 3);
        if (uvs != nullptr) {
            readFloats(uv, v, glm::value_ptr(out.uv), 2);
            // glTF measures v from the top of the image, the engine from the bottom: 0.25 becomes
            // 0.75.
            out.uv.y = 1.0f - out.uv.y;
        }
        out.position = Vec3(place * Vec4(out.position, 1.0f));
        // Scaling in the node transforms changes a normal's length, so it is normalized again.
        out.normal = normals != nullptr ? glm::normalize(normalPlace * out.normal) : Vec3(0.0f);
        part.mesh.vertices.push_back(out);
    }
    // Mirroring reverses the winding; swap two corners of each triangle to keep fronts in front.
    for (size_t i = 0; i + 2 < part.mesh.vertices.size(); i += 3)
        std::swap(part.mesh.vertices[i + 1], part.mesh.vertices[i + 2]);
    if (normals == nullptr)
        for (size_t i = 0; i + 2 < part.mesh.vertices.size(); i += 3) {
            MeshVertex* t = &part.mesh.vertices[i];
            const Vec3 n =
                glm::normalize(glm::cross(t[2].position - t[0].position, t[1].position - t[0].position));
            t[0].normal = t[1].normal = t[2].normal = n;
        }
    c.model.parts.push_back(std::move(part));
}

// A full matrix takes precedence over separate parts. Otherwise the product is translation *
// rotation * scale, so scale acts first: x = 1 with scale 2 and translation 5 lands at 7. Absent
// parts count as identity.
Mat4 nodeTransform(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices column by column, so the values are copied in order.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m,
                           Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

// Draws a node's mesh and then its children, depth first. Roots start at depth 0, and the limit
// bounds the recursion.
void readNode(ReadContext& c, int index, const Mat4& parent, int depth) {
    if (depth > 64) fail(c.file, "nodes nest too deeply");
    // at() also rejects negative and too large indices, which the unchecked lookups in c.reached
    // below rely on; that list has one entry per node.
    const tinygltf::Node& n = c.gltf.nodes.at(size_t(index));
    // glTF's nodes form trees: a node reached a second time (a child listed twice, or by two parents)
    // would be drawn again, and a chain of such nodes doubles the walk at every step.
    if (c.reached[size_t(index)]) fail(c.file, "node " + std::to_string(index) + " is reached twice");
    c.reached[size_t(index)] = true;
    // The parent's transform stands on the left, so a child's own placement is applied first,
    // within its parent's space.
    const Mat4 transform = parent * nodeTransform(n);
    if (n.mesh >= 0)
        for (const tinygltf::Primitive& p : c.gltf.meshes.at(size_t(n.mesh)).primitives)
            readPrimitive(c, p, transform);
    for (const int child : n.children)
        readNode(c, child, transform, depth + 1);
}

// Resource callbacks: only plain file names beside the model, read through the caller's reader.
bool isPlainFileName(const std::string& name) {
    // "wood.png" passes; "textures/wood.png" and "../wood.png" do not.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}
// The reader has no separate test for existence, so the resource is read in full and an exception
// means it is not there.
bool fileExists(const std::string& name, void* user) {
    if (!isPlainFileName(name)) return false;
    try {
        (*static_cast<const GltfReader::ResourceReader*>(user))(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
std::string expandPath(const std::string& path, void*) {
    return path;
}
// Exceptions from the caller's reader stop here and reach the glTF library as false plus a
// message.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
    if (!isPlainFileName(name)) {
        *err += "\"" + name + "\" is not a plain file name";
        return false;
    }
    try {
        const std::string bytes = (*static_cast<const GltfReader::ResourceReader*>(user))(name);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception& e) {
        *err += e.what();
        return false;
    }
}
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err += "models are never written";
    return false;
}

// Images inside a model are measured before they are decoded, as texture files are.
bool loadImageWithinLimit(tinygltf::Image* image, const int index, std::string* err, std::string* warn,
                          int width, int height, const unsigned char* bytes, int size, void* file) {
    // The measuring must come first, since decoding allocates memory for the whole picture. Its
    // exception is turned into the false that the glTF library expects from an image loader.
    try {
        ImageLimit::check(bytes, size_t(size), *static_cast<const std::string*>(file));
    } catch (const std::exception& e) {
        *err += e.what();
        return false;
    }
    // The last argument is null because LoadImageData would take it for its own options, not for a
    // file name. By default it expands images to four channels, which imageOf requires.
    return tinygltf::LoadImageData(image, index, err, warn, width, height, bytes, size, nullptr);
}

// Needs at + 4 bytes to be present. Going through unsigned char keeps bytes of 0x80 and above from
// turning negative: 0x10, 0x01, 0, 0 gives 272.
uint32_t littleEndian32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The GLB header and chunk headers, checked against the bytes there are before the glTF library
// trusts them: its length, a JSON chunk and an optional BIN chunk that each fit. Returns the length.
size_t checkedGlbLength(const std::string& bytes, const std::string& file) {
    // 20 bytes are the 12 of the file header plus the 8 of the first chunk's header.
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0)
        fail(file, "not a readable glTF binary: no GLB header");
    if (littleEndian32(bytes, 4) != 2) fail(file, "not a readable glTF binary: not glTF 2");
    const size_t length = littleEndian32(bytes, 8);
    // Bytes after the claimed length are tolerated, but the loader is never given them.
    if (length > bytes.size())
        fail(file, "not a readable glTF binary: its header claims " + std::to_string(length) +
                       " bytes, the file has " + std::to_string(bytes.size()));
    // Starts behind the file header. With length 100 and a first chunk claiming 40, 80 bytes are
    // left after its header, so it fits and the next header is at 60. Since each claim is checked
    // before at advances, at stays within length and the subtraction cannot wrap.
    for (size_t at = 12, chunk = 0; at + 8 <= length && chunk < 2; ++chunk) {
        const size_t claimed = littleEndian32(bytes, at);
        const size_t left = length - (at + 8);
        if (claimed > left)
            fail(file, "not a readable glTF binary: chunk " + std::to_string(chunk) + " claims " +
                           std::to_string(claimed) + " bytes, the file has " + std::to_string(left) +
                           " left");
        at += 8 + claimed;
    }
    return length;
}

} // namespace

Model GltfReader::read(const std::string& name, const std::string& bytes, const std::string& file,
                       const ResourceReader& readResource) {
    const size_t length = checkedGlbLength(bytes, file);
    tinygltf::TinyGLTF loader;
    // The callbacks take a plain void pointer, hence the const_cast; they cast it back to const.
    // The reader and the file name belong to the caller and outlive the local loader.
    loader.SetFsCallbacks(
        {&fileExists, &expandPath, &readWholeFile, &refuseWrite, const_cast<ResourceReader*>(&readResource)});
    loader.SetImageLoader(&loadImageWithinLimit, const_cast<std::string*>(&file));
    tinygltf::Model gltf;
    std::string err;
    std::string warn;
    const bool ok = loader.LoadBinaryFromMemory(
        &gltf, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(length), "");
    // A warning is quoted only when the library gave no error text.
    if (!ok) fail(file, "not a readable glTF binary: " + (err.empty() ? warn : err));
    Model model;
    model.name = name;
    // All images are copied in file order, so the indices that imageOf returns stay valid in the
    // model.
    for (const tinygltf::Image& image : gltf.images)
        model.images.push_back({image.width, image.height, image.image});
    std::vector<bool> reached(gltf.nodes.size(), false);
    ReadContext c{gltf, file, model, reached};
    // The walk uses raw indices from the file with at(). Only its out_of_range is caught here; the
    // runtime_error from fail passes through with its own message.
    try {
        if (gltf.scenes.empty()) {
            // Without a scene, the roots are the nodes no other node lists as its child.
            std::vector<bool> isChild(gltf.nodes.size(), false);
            for (const tinygltf::Node& n : gltf.nodes)
                for (const int child : n.children)
                    if (child >= 0 && size_t(child) < isChild.size()) isChild[size_t(child)] = true;
            for (size_t i = 0; i < gltf.nodes.size(); ++i)
                if (!isChild[i]) readNode(c, int(i), Mat4(1.0f), 0);
        } else {
            // A negative default means the file names none, and the first scene is used.
            const size_t scene = gltf.defaultScene >= 0 ? size_t(gltf.defaultScene) : 0;
            for (const int root : gltf.scenes.at(scene).nodes)
                readNode(c, root, Mat4(1.0f), 0);
        }
    } catch (const std::out_of_range&) {
        fail(file, "an index points past its list");
    }
    // Reached, for example, when the scene's nodes have no meshes, or when there is no scene and
    // every node is another's child, which leaves no root.
    if (model.parts.empty()) fail(file, "has no triangles to draw");
    return model;
}
