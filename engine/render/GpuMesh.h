#pragma once
// A mesh in GPU memory: one vertex array with position (0), normal (1) and uv (2), drawn as triangles.
#include "engine/model/BuiltinMeshes.h"
#include "engine/render/GlApi.h"
#include "engine/render/VertexBuffer.h"

class GpuMesh {
public:
    GpuMesh(const GlApi& gl, const MeshData& data);

    void draw() const;

private:
    const GlApi& gl_;
    VertexBuffer buffer_;
    GLsizei count_ = 0;
};
