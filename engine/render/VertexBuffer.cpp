/*
 * Wraps the OpenGL calls that own and fill a vertex array's buffers. Uploads and attribute set-up
 * act on whatever is bound, so bind() must first pick the stream. Data that changes goes through
 * stream(), which reallocates only when it outgrows the store.
 */
#include "engine/render/VertexBuffer.h"

#include <algorithm>

VertexBuffer::VertexBuffer(const GlApi& gl, size_t streams)
    : gl_(gl), streams_(std::clamp(streams, size_t(1), kMaxStreams)) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(GLsizei(streams_), vbo_.data());
    bind();
}

VertexBuffer::~VertexBuffer() {
    gl_.DeleteBuffers(GLsizei(streams_), vbo_.data());
    if (ebo_ != 0) gl_.DeleteBuffers(1, &ebo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void VertexBuffer::bind(size_t stream) const {
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_[stream]);
}

void VertexBuffer::attribute(GLuint index, GLint size, GLsizei stride, size_t offset) const {
    gl_.EnableVertexAttribArray(index);
    gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void VertexBuffer::upload(const void* data, size_t bytes, GLenum usage) const {
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, usage);
}

void VertexBuffer::indices(const void* data, size_t bytes) {
    if (ebo_ == 0) gl_.GenBuffers(1, &ebo_);
    // The bound vertex array records this binding, so later draws with that array find the indices
    // by themselves.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
}

void VertexBuffer::stream(const void* data, size_t bytes, size_t index) {
    size_t& capacity = capacity_[index];
    if (bytes > capacity) {
        // At least doubles: with 100 bytes, a request for 120 gives 200, one for 500 gives 500.
        capacity = std::max(bytes, 2 * capacity);
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}
