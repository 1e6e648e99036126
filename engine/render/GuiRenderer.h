#pragma once
// Draws a frame's GUI draw list over the 3D scene, in list order (the GUI has already sorted it back to
// front): textures stretched over their rects with alpha (drawn at half their size or more, only over
// the parts of them that can show, see ImageCover); labels, boxes and buttons over their style's
// normal background if it has one (boxes without a style, and buttons without a picture, get a
// translucent panel); over a button its look (lighter under the pointer, darker held down or inactive,
// a frame when it has the focus); then the text of text draws (in the style's font, size, colour, alignment,
// padding and wrap; size 0 is 16 px). A label's laid-out glyphs are kept while a frame draws it again with
// the same text, font, size, rect, alignment, padding, wrap and language, so unchanged text is shaped once; a
// layout no frame drew is freed at the end of that frame, its room kept for the next new text. The frame's
// quads go to the GPU in one upload, into a vertex buffer that only grows.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiDraw.h"
#include "engine/model/MeshData.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/ImageCover.h"
#include "engine/render/ImageProgram.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexBuffer.h"

class GuiRenderer {
public:
    GuiRenderer(const GlApi& gl, TextureCache& textures, const ImageProgram& images,
                const AssetLibrary& assets);
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // The language tag text is shaped in (see FontLibrary::setLanguage).
    void setLanguage(std::string_view tag) { fonts_.setLanguage(tag); }
    // Rects are in pixels of `screen`; the bound framebuffer is `viewport` pixels. The lists are drawn
    // one after the other, as one frame.
    void draw(std::span<const std::span<const GuiDraw>> lists, Vec2 screen, Vec2 viewport);
    void draw(std::span<const GuiDraw> draws, Vec2 screen, Vec2 viewport) {
        const std::span<const GuiDraw> one[1] = {draws};
        draw(one, screen, viewport);
    }

private:
    struct Batch {
        size_t first;
        size_t count;
        const GlTexture* texture;
        // Sampled from the texture's full-size level alone, without blending in smaller ones: every quad
        // is drawn at least at the size of what it shows (a glyph, an image drawn at its size or larger).
        bool fullSize;
    };
    struct GlyphQuad {
        Rect rect;
        Vec2 uv0;
        Vec2 uv1;
        const GlTexture* texture; // the atlas page
    };
    // One label's glyphs, clipped to its rect, and what they were laid out from.
    struct CachedText {
        std::string text;
        const FontFace* face;
        int size;
        Rect rect;
        TextAnchor alignment;
        int padding[4];
        bool wordWrap;
        bool shrinkToFit;
        hb_language_t language;
        std::vector<GlyphQuad> quads;
        bool live;  // false: free for another text
        bool drawn; // by the frame being drawn
    };

    // Whether `r` covers at least `fraction` of the texture's size in framebuffer pixels, both ways.
    bool drawnAtLeast(const Rect& r, const GlTexture& texture, float fraction) const;
    // Adds a rect with texture coordinates uv0 (top left) to uv1; starts a new batch when the texture or
    // whether it is sampled at full size changes.
    void quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& color, const GlTexture& texture, bool fullSize);
    void background(const GuiDraw& d);
    void buttonLook(const GuiDraw& d);
    // A texture stretched over `r`: drawn at half its size or more, as the parts of it that can show.
    void image(const Rect& r, const GlTexture& texture, const ImageCover& cover);
    // The draw's text, each glyph clipped to the draw's rect.
    void text(const GuiDraw& d);
    // The draw's glyph quads, laid out now unless an earlier frame's layout of it is kept.
    const std::vector<GlyphQuad>& glyphQuads(const GuiDraw& d, FontFace& primary, int size);
    void layOut(CachedText& cached, FontFace& primary);
    // Uploads the frame's vertices and draws its batches.
    void submit();

    const GlApi& gl_;
    TextureCache& textures_;
    const ImageProgram& images_;
    GLuint fullSizeSampler_ = 0;
    Vec2 pixelScale_{1.0f}; // framebuffer pixels per screen pixel
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    VertexBuffer buffer_;
    // The quads' vertices are laid out as a mesh's are (no normal), their colours in a stream of their own
    // (a mesh's colour is one constant): the image program's vertex code, which a CPU rasteriser compiles
    // for each layout it meets, then serves the GUI and the scene's textured surfaces alike.
    std::vector<MeshVertex> vertices_;
    std::vector<Vec4> colours_;
    std::vector<Batch> batches_;
    std::vector<CachedText> texts_;
    TextLayout layout_;
};
