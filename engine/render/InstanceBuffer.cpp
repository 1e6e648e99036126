/*
 * Streams per-instance data into one array buffer and points vertex attributes 4 to 11 at it.
 * stream() has to fill the buffer before a draw reads it, and attach() needs the mesh's vertex
 * array bound.
 */
#include "engine/render/InstanceBuffer.h"

#include <algorithm>

InstanceBuffer::InstanceBuffer(const GlApi& gl) : gl_(gl) {
    gl_.GenBuffers(1, &vbo_);
}

InstanceBuffer::~InstanceBuffer() {
    gl_.DeleteBuffers(1, &vbo_);
}

void InstanceBuffer::stream(const Instance* instances, size_t count) {
    const size_t bytes = count * sizeof(Instance);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > capacity_) {
        // At least doubles, so slowly rising counts rarely reallocate: with room for 10 instances,
        // 11 make room for 20, while 50 make room for 50.
        capacity_ = std::max(bytes, 2 * capacity_);
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances);
}

void InstanceBuffer::attach(size_t first) const {
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The starting instance is folded into the byte offsets, so the draw itself counts instances
    // from 0.
    const size_t base = first * sizeof(Instance);
    const auto column = [&](GLuint index, GLint size, size_t offset) {
        gl_.EnableVertexAttribArray(index);
        gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<const void*>(base + offset));
        gl_.VertexAttribDivisor(index, 1);
    };
    for (GLuint c = 0; c < 4; ++c)
        column(4 + c, 4, offsetof(Instance, model) + c * sizeof(Vec4));
    for (GLuint c = 0; c < 3; ++c)
        column(8 + c, 3, offsetof(Instance, normal) + c * sizeof(glm::vec3));
    column(11, 4, offsetof(Instance, color));
}
