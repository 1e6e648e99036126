#pragma once
// Draws a frame's GUI draw list over the 3D scene, in list order (the GUI has already sorted it back to
// front): textures stretched over their rects with alpha; labels, boxes and buttons over their style's
// normal background if it has one (boxes and buttons without a style get a translucent panel); then the
// text of text draws (in the style's font, size, colour, alignment, padding and wrap; size 0 is 16 px).
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiDraw.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexBuffer.h"

class GuiRenderer {
public:
    GuiRenderer(const GlApi& gl, TextureCache& textures, const AssetLibrary& assets);
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // The language tag text is shaped in (see FontLibrary::setLanguage).
    void setLanguage(std::string_view tag) { fonts_.setLanguage(tag); }
    // Rects are in pixels of `screen`; the bound framebuffer is `viewport` pixels.
    void draw(std::span<const GuiDraw> draws, Vec2 screen, Vec2 viewport);

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        Vec4 color;
    };
    enum class Sampling { Rgba, Coverage };

    // Adds a rect with texture coordinates uv0 (top left) to uv1; starts a new batch when the texture
    // or its sampling changes.
    void quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& color, const GlTexture& texture,
              Sampling sampling);
    void background(const GuiDraw& d);
    // The draw's text, each glyph clipped to the draw's rect.
    void text(const GuiDraw& d);
    void flush();

    const GlApi& gl_;
    TextureCache& textures_;
    ShaderProgram shader_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    VertexBuffer buffer_;
    std::vector<Vertex> vertices_;
    const GlTexture* batchTexture_ = nullptr;
    Sampling batchSampling_ = Sampling::Rgba;
};
