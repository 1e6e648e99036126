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

private:
    const GlApi& gl_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
};
