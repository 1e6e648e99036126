#pragma once
// Draws a scene's particles as soft round sprites facing the camera, over the opaque scene and
// tested against its depth without writing it: alpha-blended particles first, then additive ones,
// which only ever brighten what is behind them. The vertex array is sized once for the pool.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/VertexBuffer.h"

class ParticleSystem;
enum class ParticleBlend;

class ParticleRenderer {
public:
    explicit ParticleRenderer(const GlApi& gl);

    // `right` and `up` are the camera's axes in the world.
    void draw(const ParticleSystem& particles, const Mat4& viewProjection, Vec3 right, Vec3 up);

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
    };
    // Fills vertices_ from the particles of one blend mode; returns the vertex count.
    size_t build(const ParticleSystem& particles, ParticleBlend blend, Vec3 right, Vec3 up, size_t at);

    const GlApi& gl_;
    ShaderProgram shader_;
    GLint viewProjectionAt_;
    VertexBuffer buffer_;
    std::vector<Vertex> vertices_;
};
