#pragma once
// One vertex array with its own array buffers (streams) of interleaved float attributes: one, or two
// where some attributes are kept apart from the rest; and, when it is given indices, an index buffer.
#include <array>
#include <cstddef>

#include "engine/render/GlApi.h"

class VertexBuffer {
public:
    static constexpr size_t kMaxStreams = 2;

    // Creates the array and its buffers and leaves them bound (the first stream), ready for attribute()
    // and upload().
    explicit VertexBuffer(const GlApi& gl, size_t streams = 1);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Binds the array and the buffer of stream `stream`.
    void bind(size_t stream = 0) const;
    // Vertex attribute `index`: `size` floats at `offset` in vertices of `stride` bytes, in the bound
    // stream.
    void attribute(GLuint index, GLint size, GLsizei stride, size_t offset) const;
    // Replaces the buffer's contents; the buffer must be bound.
    void upload(const void* data, size_t bytes, GLenum usage) const;
    // Gives the array an index buffer holding `bytes` of indices; the array must be bound.
    void indices(const void* data, size_t bytes);
    // Writes data drawn once per frame at the start of stream `index`'s buffer, whose store is kept and
    // only grows, so a steady frame asks the driver for no new memory; that buffer must be bound.
    void stream(const void* data, size_t bytes, size_t index = 0);

private:
    const GlApi& gl_;
    GLuint vao_ = 0;
    size_t streams_;
    std::array<GLuint, kMaxStreams> vbo_{};
    GLuint ebo_ = 0;
    std::array<size_t, kMaxStreams> capacity_{}; // bytes of the store stream() writes into
};
