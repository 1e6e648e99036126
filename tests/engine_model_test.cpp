// Models in binary glTF: what the reader takes from a file, and the errors that name the file.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "TestScene.h"
#include "engine/model/GltfReader.h"
#include "engine/scene/AssetLibrary.h"

namespace {

// The fixture holds two parts: a textured hull and a glowing marker without a texture.
TEST(ModelReader, AGoodModelGivesItsPartsMaterialsAndTexture) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    const Model& m = assets.model("box");
    ASSERT_EQ(m.parts.size(), 2u);
    const ModelPart& hull = m.parts[0];
    // 6 faces x 2 triangles x 3 corners = 36.
    EXPECT_EQ(hull.mesh.vertices.size(), 36u);
    EXPECT_NEAR(hull.material.baseColor.r, 0.7874f, 1e-4f); // the file stores linear values
    EXPECT_NEAR(hull.material.roughness, 0.5f, 1e-6f);
    // An index into the model's images, where -1 means no texture, as on the marker below. It is
    // fatal if wrong, as is the image count, because the first image is read next.
    ASSERT_EQ(hull.material.baseColorTexture, 0);
    ASSERT_EQ(m.images.size(), 1u);
    EXPECT_EQ(m.images[0].width, 4);
    // 4 x 4 pixels of 4 bytes each.
    EXPECT_EQ(m.images[0].pixels.size(), 4u * 4u * 4u);

    // The marker sits at glTF's -x, which is the model's right: +x here. Its glow keeps its strength.
    const ModelPart& marker = m.parts[1];
    for (const MeshVertex& v : marker.mesh.vertices)
        EXPECT_GT(v.position.x, 0.5f);
    // A strength above 1 must come through without being clamped.
    EXPECT_NEAR(marker.material.emissive.g, 2.0f, 1e-5f);
    EXPECT_EQ(marker.material.baseColorTexture, -1);
    for (const MeshVertex& v : hull.mesh.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

TEST(ModelReader, BuiltInMeshNamesNeedNoFile) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    EXPECT_EQ(assets.model("sphere").parts.size(), 1u);
}

// Goes through a scene instead of the library alone, to check that the message gathers context on
// its way up: the scene file, the object, the field, then the model's file and the cause.
TEST(ModelReader, ABadModelIsAReaderErrorNamingTheFile) {
    struct Case {
        const char* mesh;
        const char* file;
        const char* what;
    };
    // One file that is not there, one whose contents do not parse, and one that parses but names
    // an image that cannot be read.
    const Case cases[] = {
        {"nothing", "Assets/Meshes/nothing.glb", "no such model \"nothing\""},
        {"broken", "Assets/Meshes/broken.glb", "not a readable glTF binary"},
        {"no_texture", "Assets/Meshes/no_texture.glb", "texture image \"missing.png\" cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        // A new scene for each case, so that nothing a failed load left behind can affect the
        // next.
        auto scene = makeTestScene(PROSPECTOR_FIXTURES);
        std::string error;
        // For "nothing" the text becomes {"scene": "t", "objects": [{"name": "rock", "mesh":
        // {"mesh": "nothing"}}]}.
        const std::string text =
            std::string(R"({"scene": "t", "objects": [{"name": "rock", "mesh": {"mesh": ")") + c.mesh +
            R"("}}]})";
        EXPECT_FALSE(scene->loadSceneText(text, "t.json", &error));
        EXPECT_NE(error.find("t.json: object \"rock\": field \"mesh.mesh\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// A model's name becomes part of a path, Assets/Meshes/ plus the name plus .glb, so dots and
// slashes in it would lead out of that folder. Asked directly, the library throws; in the scene
// test above the failure comes back as an error string.
TEST(ModelReader, ANameThatIsNotAPlainWordNeverBecomesAPath) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    EXPECT_THROW(assets.model("../Scenes/plain"), std::runtime_error);
}

} // namespace

namespace {

// A binary glTF of `json` and the BIN chunk `bin`, each padded to four bytes as the format asks.
std::string glb(const nlohmann::json& json, std::string bin) {
    std::string text = json.dump();
    // Rounds up to a multiple of four: 61 becomes 64 and 64 stays. The JSON is padded with spaces,
    // which a parser skips, and the binary data with zeros.
    text.resize((text.size() + 3) & ~size_t(3), ' ');
    bin.resize((bin.size() + 3) & ~size_t(3), '\0');
    std::string out;
    // Appends the low four bytes of a number, lowest first, as glTF's header fields are stored: 36
    // becomes 24 00 00 00 in hex.
    const auto u32 = [&out](size_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    out += "glTF";
    u32(2);
    // The whole file's length: the 12-byte header, then for each chunk 8 bytes of length and type
    // before its padded data. An empty `bin` adds no chunk.
    u32(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size()));
    u32(text.size());
    out += "JSON" + text;
    if (!bin.empty()) {
        u32(bin.size());
        // The length is given because the tag ends in a zero byte, at which a plain literal would
        // stop.
        out += std::string("BIN\0", 4) + bin;
    }
    return out;
}

// One triangle on node 0, its three positions in the BIN chunk.
nlohmann::json triangle() {
    // 3 positions x 3 floats x 4 bytes = 36, the length of both the view and the buffer. The tests
    // below damage one value each and count on the others staying consistent.
    return nlohmann::json::parse(R"({
        "asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36}]})");
}
std::string trianglePositions() {
    // The floats are copied as they lie in memory, which is the order glTF wants on a
    // little-endian machine.
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return std::string(reinterpret_cast<const char*>(p), sizeof p);
}

// A PNG that is only a header claiming a side x side RGBA image.
std::string pngHeader(uint32_t side) {
    // 8 bytes of signature, a chunk length of 13 and the type IHDR make 16; the length is given
    // because there are zero bytes inside.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and then height, highest byte first: 16384 is 00 00 40 00.
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 3; i >= 0; --i)
            png.push_back(char((side >> (8 * i)) & 0xff));
    // Depth 8, colour type 6, three zero bytes of methods and four zeros in the place of the
    // checksum. In all 16 + 8 + 5 + 4 = 33 bytes, the length that the oversized image case gives
    // its view.
    png += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return png;
}

} // namespace

// Files made to hurt the reader: each is a reader error naming the file, at once.
TEST(ModelReader, HostileStructuresAreReaderErrors) {
    struct Case {
        const char* name;
        // A function, so that the bytes are built when the case runs, inside its trace and its try
        // block.
        std::function<std::string()> bytes;
        const char* what;
    };
    const Case cases[] = {
        {"a graph of nodes that each list the next twice",
         [] {
             // Nodes 0 to 40 each list the next one twice, so 2^41 paths lead to node 41 and a
             // walk that followed them all would not end in useful time. Going depth first, node
             // 41 is the first to be met again, through node 40's second entry.
             nlohmann::json j = triangle();
             j["nodes"] = nlohmann::json::array();
             for (int i = 0; i < 42; ++i)
                 j["nodes"].push_back(i < 41 ? nlohmann::json{{"children", {i + 1, i + 1}}}
                                             : nlohmann::json{{"mesh", 0}});
             return glb(j, trianglePositions());
         },
         "node 41 is reached twice"},
        {"an accessor offset that wraps round",
         [] {
             nlohmann::json j = triangle();
             // The offset is 2^64 - 12. Adding the 36 bytes of data wraps round to 24, which looks
             // as if it fits in the 36-byte view, so a check on the plain sum would let it pass.
             j["accessors"][0]["byteOffset"] = uint64_t(0) - 12;
             return glb(j, trianglePositions());
         },
         "an accessor runs past its buffer"},
        {"an accessor that counts 3e9 elements",
         [] {
             nlohmann::json j = triangle();
             // 3e9 elements of 12 bytes are 36 GB, against a view of 36 bytes.
             j["accessors"][0]["count"] = 3000000000u;
             return glb(j, trianglePositions());
         },
         "an accessor runs past its buffer"},
        {"a buffer view past its buffer",
         [] {
             nlohmann::json j = triangle();
             // 8 + 36 = 44, past the end of a 36-byte buffer, though the accessor still fits its
             // view.
             j["bufferViews"][0]["byteOffset"] = 8;
             return glb(j, trianglePositions());
         },
         "an accessor runs past its buffer"},
        {"a BIN chunk that claims 5 bytes more than the file holds",
         [] {
             std::string bytes = glb(triangle(), trianglePositions());
             // The file ends with the BIN chunk's 8-byte head and its 36 bytes of data, so the
             // chunk's length field begins 44 bytes before the end. Changing its lowest byte is
             // enough to make 36 into 41.
             const size_t binLength = bytes.size() - 36 - 8;
             bytes[binLength] = char(36 + 5);
             return bytes;
         },
         "chunk 1 claims 41 bytes, the file has 36 left"},
        {"an embedded image of 16384 x 16384 pixels",
         [] {
             nlohmann::json j = triangle();
             // The header follows the positions at byte 36. The 69 bytes of data are padded to 72
             // by glb(), which is the buffer length set next.
             j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 33}});
             j["buffers"][0]["byteLength"] = 36 + 36;
             // No material uses this image; it must be refused all the same, from the size in its
             // header.
             j["images"] = {{{"bufferView", 1}, {"mimeType", "image/png"}}};
             return glb(j, trianglePositions() + pngHeader(16384));
         },
         "an image of 16384 x 16384 pixels, more than the 4096 x 4096"},
    };
    // Stands in for the loader of outside files. A case that asked for one would fail with this
    // message and not with the one it expects.
    const auto noResources = [](const std::string& name) -> std::string {
        throw std::runtime_error(name + ": no resources here");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the text of the error is checked too. An exception of another
        // type is not caught here and fails the test.
        try {
            GltfReader::read("hostile", c.bytes(), "Assets/Meshes/hostile.glb", noResources);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("Assets/Meshes/hostile.glb: ")) << what;
            EXPECT_NE(what.find(c.what), std::string::npos) << what;
        }
    }
    // The same triangle, unharmed, reads.
    EXPECT_EQ(GltfReader::read("fine", glb(triangle(), trianglePositions()), "fine.glb", noResources)
                  .parts.at(0)
                  .mesh.vertices.size(),
              3u);
}
