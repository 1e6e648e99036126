#pragma once
// The per-instance attributes of one instanced draw of a mesh, for all of a frame's instanced draws in
// one array buffer: an object's world matrix (attributes 4 to 7), its normal matrix (8 to 10) and its
// colour (11). One call draws every object of a mesh, where one call each cost a driver most of its
// time per object.
#include <cstddef>

#include "engine/core/Math.h"
#include "engine/render/GlApi.h"

struct Instance {
    Mat4 model;
    glm::mat3 normal;
    Vec4 color;
};

class InstanceBuffer {
public:
    explicit InstanceBuffer(const GlApi& gl);
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Replaces the frame's instances. The store is kept and only grows, so a steady frame asks the
    // driver for no new memory.
    void stream(const Instance* instances, size_t count);
    // Points the bound vertex array's instance attributes at instance `first` on.
    void attach(size_t first) const;

private:
    const GlApi& gl_;
    GLuint vbo_ = 0;
    size_t capacity_ = 0; // bytes
};
