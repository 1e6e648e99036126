#pragma once
// A mesh in GPU memory: one vertex array with position (0), normal (1) and uv (2), drawn as indexed
// triangles. Each distinct vertex is stored once, so the corners triangles share are shaded once (a
// smooth rock's 3 840 corners are 642 vertices); draws count the triangles' corners, in their order.
// A mesh of many triangles spread wide (a sheet of stars) is kept in pieces, each a run of its triangles
// with a bounding sphere, so that the pieces out of view can be left out: a CPU rasteriser spends as
// much on a vertex out of view as on one in it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/model/MeshData.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/VertexBuffer.h"

class GpuMesh {
public:
    struct Piece {
        GLint first;   // vertex
        GLsizei count; // vertices
        Vec3 centre;   // of its bounding sphere, in the mesh's space
        float radius;
    };

    GpuMesh(const GlApi& gl, const MeshData& data);

    void draw() const;
    // Vertices first to first + count - 1, in the order of pieces().
    void draw(GLint first, GLsizei count) const;
    // The whole mesh once for each of `count` instances of `instances` from instance `first` on.
    void drawInstanced(const InstanceBuffer& instances, size_t first, GLsizei count) const;
    // One piece for the whole mesh unless it was split.
    const std::vector<Piece>& pieces() const { return pieces_; }
    // When the triangles close around a volume (each edge run once each way, by two triangles), how
    // they are wound seen from outside: 1 counter-clockwise, -1 clockwise; 0 for a mesh that is not
    // closed. The faces of a closed mesh that face inwards are always behind others seen from outside,
    // so they need not be drawn.
    int closedWinding() const { return closedWinding_; }
    // Whether the mesh is a spread of specks (stars on a sheet): every triangle far smaller than the
    // whole, its longest edge at most 1/200 of the mesh's longest extent.
    bool specks() const { return specks_; }
    static bool areSpecks(const std::vector<MeshVertex>& vertices);

private:
    size_t indexSize() const { return indexType_ == GL_UNSIGNED_INT ? sizeof(uint32_t) : sizeof(uint16_t); }

    const GlApi& gl_;
    VertexBuffer buffer_;
    GLsizei count_ = 0; // corners
    GLenum indexType_ = GL_UNSIGNED_SHORT;
    std::vector<Piece> pieces_;
    int closedWinding_ = 0;
    bool specks_ = false;
};
