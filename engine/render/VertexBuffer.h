#pragma once
// One vertex array with its own array buffer of interleaved float attributes.
#include <cstddef>

#include "engine/render/GlApi.h"

class VertexBuffer {
public:
    // Creates both and leaves them bound, ready for attribute() and upload().
    explicit VertexBuffer(const GlApi& gl);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    void bind() const;
    // Vertex attribute `index`: `size` floats at `offset` in vertices of `stride` bytes.
    void attribute(GLuint index, GLint size, GLsizei stride, size_t offset) const;
    // Replaces the buffer's contents; the buffer must be bound.
    void upload(const void* data, size_t bytes, GLenum usage) const;
    // Writes data drawn once per frame at the start of the buffer, whose store is kept and only grows,
    // so a steady frame asks the driver for no new memory; the buffer must be bound.
    void stream(const void* data, size_t bytes);

private:
    const GlApi& gl_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    size_t capacity_ = 0; // bytes of the store stream() writes into
};
