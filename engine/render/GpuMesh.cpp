#include "engine/render/GpuMesh.h"

#include <cstddef>

GpuMesh::GpuMesh(const GlApi& gl, const MeshData& data)
    : gl_(gl), buffer_(gl), count_(GLsizei(data.vertices.size())) {
    buffer_.upload(data.vertices.data(), data.vertices.size() * sizeof(MeshVertex), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    buffer_.attribute(0, 3, stride, offsetof(MeshVertex, position));
    buffer_.attribute(1, 3, stride, offsetof(MeshVertex, normal));
    buffer_.attribute(2, 2, stride, offsetof(MeshVertex, uv));
    gl_.BindVertexArray(0);
}

void GpuMesh::draw() const {
    buffer_.bind();
    gl_.DrawArrays(GL_TRIANGLES, 0, count_);
}
