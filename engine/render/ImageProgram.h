#pragma once
// The program that draws a texture times a colour: the GUI's images and text, and the scene's unlit
// textured surfaces (its backdrops among them). One program for both, because a CPU rasteriser compiles
// a program's shading anew for each kind of texture it samples: the menu's backdrop and its mipmapped
// GUI images then share one compiled shading in the first frame, where each had its own.
//
// Vertices: "a_position" (a vec3, or a vec2 with z 0), "a_uv" and "a_color"; the texture is on unit 0.
#include "engine/core/Math.h"
#include "engine/render/GlApi.h"
#include "engine/render/ShaderProgram.h"

class ImageProgram {
public:
    // How a draw's texture coordinates meet the texture's rows, which are stored top first.
    enum class Rows {
        TopFirst,   // v runs down the image (the GUI's quads)
        BottomFirst // v runs up the image (meshes)
    };

    // Throws std::runtime_error when it does not build.
    explicit ImageProgram(const GlApi& gl);

    // The vertex stage ("u_transform" carries positions to clip space), which the particles' program
    // shares: with the same outputs, a CPU rasteriser shares its triangle set-up code (compiled at every
    // launch) between the two.
    static const char* vertexShader();

    // Makes it the program in use, with vertex positions carried to clip space by `transform`.
    void use(const Mat4& transform, Rows rows) const;
    // The colour of a draw whose vertices have none (no "a_color" array): the same on every vertex.
    void setColor(const Vec4& color) const;

private:
    const GlApi& gl_;
    ShaderProgram program_;
    GLint transformAt_;
    GLint rowsAt_;
};
