#include "engine/render/GpuMesh.h"

#include <cstddef>

GpuMesh::GpuMesh(const GlApi& gl, const MeshData& data) : gl_(gl), count_(GLsizei(data.vertices.size())) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    const auto attribute = [this](GLuint index, GLint size, size_t offset) {
        gl_.EnableVertexAttribArray(index);
        gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 2, offsetof(MeshVertex, uv));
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
