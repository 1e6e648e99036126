#include "engine/render/GpuMesh.h"

#include <cstddef>

GpuMesh::GpuMesh(const GlApi& gl, const MeshData& data) : gl_(gl), count_(GLsizei(data.vertices.size())) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    gl_.floatAttribute(0, 3, stride, offsetof(MeshVertex, position));
    gl_.floatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
    gl_.floatAttribute(2, 2, stride, offsetof(MeshVertex, uv));
    gl_.BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw() const {
    gl_.BindVertexArray(vao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, count_);
}
