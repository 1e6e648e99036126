#pragma once
// Rendered glyphs packed in shelves into texture pages, each rendered once per face and pixel size: white
// with the glyph's coverage as alpha, so text samples as the GUI's images do (a CPU rasteriser compiles
// a program's shading anew for every format of texture it samples). A page is made when the glyphs need it;
// when the last page is full, further glyphs are one warning and are not drawn. The table of glyphs and the
// bitmap copied up have their room made at the start, so a new glyph asks for no memory (until some thousands
// of them) but for a new page.
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlTexture.h"

struct AtlasGlyph {
    const GlTexture* texture = nullptr; // the page it is on; none for a glyph without pixels
    Vec2 uv0;                           // top left in the texture
    Vec2 uv1;                           // bottom right
    int width = 0;
    int height = 0;
    int left = 0; // from the pen position to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top edge
};

class GlyphAtlas {
public:
    // Each page is kPageSize texels square. A driver may clear a texture's storage as it makes it, so
    // a page is made only when the glyphs need it.
    static constexpr int kPageSize = 512;
    static constexpr size_t kPages = 16;

    explicit GlyphAtlas(const GlApi& gl);

    // The glyph at the face's current pixel size; nullptr when it cannot be rendered or does not fit.
    // Valid until the next call.
    const AtlasGlyph* glyph(FontFace& face, unsigned glyphIndex);

private:
    // Puts a rendered bitmap on a page and sets `g`'s page and corners; false when it does not fit.
    bool place(const FT_Bitmap& bitmap, AtlasGlyph& g);

    const GlApi& gl_;
    std::vector<std::unique_ptr<GlTexture>> pages_; // glyphs go on the last
    using Key = std::tuple<FT_Face, unsigned, int>;
    std::vector<std::pair<Key, AtlasGlyph>> glyphs_; // sorted by key
    std::vector<uint8_t> rows_;                      // a new glyph's RGBA texels with its border, packed
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool warnedFull_ = false;
};
