#pragma once
// Rendered glyphs packed in shelves into one coverage texture (R8), each rendered once per face and
// pixel size. When the texture is full, further glyphs are one warning and are not drawn. The table of
// glyphs and the bitmap copied up have their room made at the start, so a new glyph asks for no memory
// (until some thousands of them).
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlTexture.h"

struct AtlasGlyph {
    Vec2 uv0; // top left in the texture
    Vec2 uv1; // bottom right
    int width = 0;
    int height = 0;
    int left = 0; // from the pen position to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top edge
};

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    explicit GlyphAtlas(const GlApi& gl);

    // The glyph at the face's current pixel size; nullptr when it cannot be rendered or does not fit.
    // Valid until the next call.
    const AtlasGlyph* glyph(FontFace& face, unsigned glyphIndex);
    const GlTexture& texture() const { return texture_; }

private:
    // Puts a rendered bitmap in the texture and sets `g`'s corners; false when it does not fit.
    bool place(const FT_Bitmap& bitmap, AtlasGlyph& g);

    GlTexture texture_;
    using Key = std::tuple<FT_Face, unsigned, int>;
    std::vector<std::pair<Key, AtlasGlyph>> glyphs_; // sorted by key
    std::vector<uint8_t> rows_;                      // a new glyph's bitmap with its border, packed
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool warnedFull_ = false;
};
