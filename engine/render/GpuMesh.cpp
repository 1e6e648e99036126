#include "engine/render/GpuMesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

// Meshes below this many triangles stay whole; the largest shipped model that is not a star sheet has
// about 1 300. A split mesh is cut into cubes of an eighth of its largest extent.
constexpr size_t kSplitTriangles = 2048;
constexpr float kCellsAcross = 8.0f;

Vec3 centroid(const MeshVertex* t) {
    return (t[0].position + t[1].position + t[2].position) / 3.0f;
}

// The smallest and largest corner of the box around `count` vertices from `first`.
std::pair<Vec3, Vec3> box(const std::vector<MeshVertex>& vertices, size_t first, size_t count) {
    Vec3 lo(vertices[first].position);
    Vec3 hi(lo);
    for (size_t i = first; i < first + count; ++i) {
        lo = glm::min(lo, vertices[i].position);
        hi = glm::max(hi, vertices[i].position);
    }
    return {lo, hi};
}

// The sphere sits at the box's centre and reaches the farthest vertex, which is at most half the
// box's diagonal away.
GpuMesh::Piece bound(const std::vector<MeshVertex>& vertices, size_t first, size_t count) {
    const auto [lo, hi] = box(vertices, first, count);
    const Vec3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (size_t i = first; i < first + count; ++i)
        radius = std::max(radius, glm::distance(centre, vertices[i].position));
    return {GLint(first), GLsizei(count), centre, radius};
}

// The triangles sorted by the cell their centroid lies in, with a piece per cell. Triangles keep
// their order within a cell.
std::vector<GpuMesh::Piece> split(std::vector<MeshVertex>& vertices) {
    const size_t triangles = vertices.size() / 3;
    if (triangles < kSplitTriangles) return {bound(vertices, 0, vertices.size())};
    const std::pair<Vec3, Vec3> corners = box(vertices, 0, vertices.size());
    const Vec3 lo = corners.first;
    const Vec3 extent = corners.second - lo;
    const float cell = std::max({extent.x, extent.y, extent.z}) / kCellsAcross;
    // All vertices in one place give no cell size to divide by.
    if (cell <= 0.0f) return {bound(vertices, 0, vertices.size())};
    const auto cellOf = [&](size_t t) {
        // A centroid on the far side would land in cell 8 and is pulled back to 7. With an extent
        // of 80 a cell is 10 wide, so offsets 35, 0, 75 give cell 3, 0, 7 and number (3 * 8 + 0) *
        // 8 + 7 = 199.
        const glm::ivec3 c =
            glm::min(glm::ivec3((centroid(&vertices[3 * t]) - lo) / cell), glm::ivec3(int(kCellsAcross) - 1));
        return (c.x * int(kCellsAcross) + c.y) * int(kCellsAcross) + c.z;
    };
    std::vector<int> cells(triangles);
    for (size_t t = 0; t < triangles; ++t)
        cells[t] = cellOf(t);
    std::vector<size_t> order(triangles);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a] < cells[b]; });
    std::vector<MeshVertex> sorted;
    sorted.reserve(vertices.size());
    // Moves three vertices at a time, which keeps each triangle's winding.
    for (const size_t t : order)
        sorted.insert(sorted.end(), vertices.begin() + std::ptrdiff_t(3 * t),
                      vertices.begin() + std::ptrdiff_t(3 * t + 3));
    vertices.swap(sorted);
    std::vector<GpuMesh::Piece> pieces;
    // Equal cells are now neighbours: cells 0, 0, 5 give a piece of 6 vertices from 0 and one of 3
    // from 6; an empty cell gives none.
    for (size_t begin = 0; begin < triangles;) {
        size_t end = begin + 1;
        while (end < triangles && cells[order[end]] == cells[order[begin]])
            ++end;
        pieces.push_back(bound(vertices, 3 * begin, 3 * (end - begin)));
        begin = end;
    }
    return pieces;
}

// Positions compared bit for bit: the corners triangles share are copies of one vertex.
using Corner = std::array<uint32_t, 3>;
using Edge = std::pair<Corner, Corner>;

// The bits give edges an order to sort and search by; 0.0 and -0.0 are different corners.
Corner cornerOf(const Vec3& p) {
    Corner c;
    static_assert(sizeof(c) == sizeof(float) * 3);
    std::memcpy(c.data(), &p.x, sizeof(float));
    std::memcpy(c.data() + 1, &p.y, sizeof(float));
    std::memcpy(c.data() + 2, &p.z, sizeof(float));
    return c;
}

int closedWindingOf(const std::vector<MeshVertex>& vertices) {
    std::vector<Edge> edges;
    edges.reserve(vertices.size());
    float volume = 0.0f;
    for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
        const Vec3& a = vertices[t].position;
        const Vec3& b = vertices[t + 1].position;
        const Vec3& c = vertices[t + 2].position;
        // Six times the signed volume of the tetrahedron from the origin to the triangle. Over a
        // closed mesh the sum's sign does not depend on where the origin lies.
        volume += glm::dot(a, glm::cross(b, c));
        for (const auto& [from, to] : {std::pair{&a, &b}, {&b, &c}, {&c, &a}})
            edges.emplace_back(cornerOf(*from), cornerOf(*to));
    }
    std::sort(edges.begin(), edges.end());
    // Sorting has put repeats side by side. An edge that has no length, runs twice the same way or
    // lacks its reverse means the mesh is not closed.
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if (e.first == e.second || (i + 1 < edges.size() && edges[i + 1] == e)) return 0;
        if (!std::binary_search(edges.begin(), edges.end(), Edge(e.second, e.first))) return 0;
    }
    if (edges.empty() || volume == 0.0f) return 0;
    return volume > 0.0f ? 1 : -1;
}

// A vertex compared bit for bit.
using VertexBits = std::array<uint32_t, sizeof(MeshVertex) / sizeof(uint32_t)>;

VertexBits bitsOf(const MeshVertex& v) {
    static_assert(sizeof(MeshVertex) % sizeof(uint32_t) == 0);
    VertexBits b;
    std::memcpy(b.data(), &v, sizeof(MeshVertex));
    return b;
}

// The distinct vertices of `corners`, in the order of their first use, and for each corner the index
// of its vertex.
std::pair<std::vector<MeshVertex>, std::vector<uint32_t>> indexed(const std::vector<MeshVertex>& corners) {
    std::vector<std::pair<VertexBits, uint32_t>> sorted;
    sorted.reserve(corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        sorted.emplace_back(bitsOf(corners[i]), uint32_t(i));
    std::sort(sorted.begin(), sorted.end());
    // Each corner's first corner with the same vertex.
    std::vector<uint32_t> firstOf(corners.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        firstOf[sorted[i].second] = i > 0 && sorted[i].first == sorted[i - 1].first
                                        ? firstOf[sorted[i - 1].second]
                                        : sorted[i].second;
    // A corner that is the first of its vertex adds it; a later one takes the index its first took.
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        if (firstOf[i] != i) {
            indices[i] = indices[firstOf[i]];
            continue;
        }
        indices[i] = uint32_t(vertices.size());
        vertices.push_back(corners[i]);
    }
    return {std::move(vertices), std::move(indices)};
}

// How much longer the mesh's longest extent is, at the least, than the longest edge of any of its
// triangles when it is a spread of specks.
constexpr float kSpeckRatio = 200.0f;

} // namespace

bool GpuMesh::areSpecks(const std::vector<MeshVertex>& vertices) {
    if (vertices.size() < 3) return false;
    const auto [lo, hi] = box(vertices, 0, vertices.size());
    const Vec3 extent = hi - lo;
    const float longest = std::max({extent.x, extent.y, extent.z}) / kSpeckRatio;
    for (size_t t = 0; t + 2 < vertices.size(); t += 3)
        for (size_t i = 0; i < 3; ++i)
            if (glm::distance(vertices[t + i].position, vertices[t + (i + 1) % 3].position) > longest)
                return false;
    return true;
}

GpuMesh::GpuMesh(const GlApi& gl, const MeshData& data)
    : gl_(gl), buffer_(gl), count_(GLsizei(data.vertices.size())) {
    closedWinding_ = closedWindingOf(data.vertices);
    specks_ = areSpecks(data.vertices);
    std::vector<MeshVertex> corners = data.vertices;
    if (!corners.empty()) pieces_ = split(corners);
    const auto [vertices, indices] = indexed(corners);
    buffer_.upload(vertices.data(), vertices.size() * sizeof(MeshVertex), GL_STATIC_DRAW);
    if (vertices.size() <= 0x10000) {
        std::vector<uint16_t> shortIndices(indices.begin(), indices.end());
        buffer_.indices(shortIndices.data(), shortIndices.size() * sizeof(uint16_t));
    } else {
        indexType_ = GL_UNSIGNED_INT;
        buffer_.indices(indices.data(), indices.size() * sizeof(uint32_t));
    }
    constexpr GLsizei stride = sizeof(MeshVertex);
    buffer_.attribute(0, 3, stride, offsetof(MeshVertex, position));
    buffer_.attribute(1, 3, stride, offsetof(MeshVertex, normal));
    buffer_.attribute(2, 2, stride, offsetof(MeshVertex, uv));
    gl_.BindVertexArray(0);
}

void GpuMesh::draw() const {
    draw(0, count_);
}

void GpuMesh::draw(GLint first, GLsizei count) const {
    buffer_.bind();
    gl_.DrawElements(GL_TRIANGLES, count, indexType_,
                     reinterpret_cast<const void*>(size_t(first) * indexSize()));
}

void GpuMesh::drawInstanced(const InstanceBuffer& instances, size_t first, GLsizei count) const {
    buffer_.bind();
    instances.attach(first);
    gl_.DrawElementsInstanced(GL_TRIANGLES, count_, indexType_, nullptr, count);
}
