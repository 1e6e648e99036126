#pragma once
// A mesh in GPU memory: one vertex array with position (0), normal (1) and uv (2), drawn as triangles.
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/GlApi.h"

class GpuMesh {
public:
    GpuMesh(const GlApi& gl, const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;

private:
    const GlApi& gl_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLsizei count_ = 0;
};
