/*
 * Wraps a vertex array and its buffer for float attributes, filled either whole by upload() or
 * repeatedly by stream(). The calls act on whatever is bound, so bind() must come before them once
 * something else has been bound.
 */
#include "engine/render/VertexBuffer.h"

#include <algorithm>

VertexBuffer::VertexBuffer(const GlApi& gl) : gl_(gl) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    bind();
}

VertexBuffer::~VertexBuffer() {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void VertexBuffer::bind() const {
    // A vertex array does not record the GL_ARRAY_BUFFER binding, so both are bound.
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void VertexBuffer::attribute(GLuint index, GLint size, GLsizei stride, size_t offset) const {
    gl_.EnableVertexAttribArray(index);
    gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void VertexBuffer::upload(const void* data, size_t bytes, GLenum usage) const {
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, usage);
}

void VertexBuffer::stream(const void* data, size_t bytes) {
    if (bytes > capacity_) {
        // At least doubles: from 1000 bytes, a need of 1200 gives 2000 and one of 5000 gives 5000.
        capacity_ = std::max(bytes, 2 * capacity_);
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}
