#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Log.h"

namespace {
constexpr int kGap = 1; // keeps linear filtering from reaching a neighbour
constexpr size_t kGlyphRoom = 4096;
constexpr size_t kBitmapRoom = 256 * 256;

// `size` zero bytes from calloc: a block that large comes as fresh pages the system has cleared, so
// nothing is written to make them (filling a vector cost a few milliseconds of the first frame).
std::unique_ptr<uint8_t, decltype(&std::free)> zeros(size_t size) {
    std::unique_ptr<uint8_t, decltype(&std::free)> block(static_cast<uint8_t*>(std::calloc(size, 1)),
                                                         &std::free);
    if (!block) throw std::bad_alloc();
    return block;
}
} // namespace

GlyphAtlas::GlyphAtlas(const GlApi& gl)
    : texture_(gl, kSize, kSize, GlTexture::Format::Red, zeros(size_t(kSize) * kSize).get()) {
    glyphs_.reserve(kGlyphRoom);
    rows_.reserve(kBitmapRoom);
}

const AtlasGlyph* GlyphAtlas::glyph(FontFace& face, unsigned glyphIndex) {
    const Key key = std::make_tuple(face.face, glyphIndex, face.pixelSize);
    const auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), key,
                                     [](const auto& entry, const Key& k) { return entry.first < k; });
    if (at != glyphs_.end() && at->first == key) return &at->second;
    if (FT_Load_Glyph(face.face, glyphIndex, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = face.face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    const int w = int(slot->bitmap.width);
    const int h = int(slot->bitmap.rows);
    if (shelfX_ + w + kGap > kSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kGap;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kGap > kSize || w + kGap > kSize) {
        if (!warnedFull_) Log::warning("the glyph atlas is full; further characters are not drawn");
        warnedFull_ = true;
        return nullptr;
    }
    rows_.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows_[size_t(y) * size_t(w) + size_t(x)] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    if (w > 0 && h > 0) texture_.update(shelfX_, shelfY_, w, h, rows_.data());
    AtlasGlyph g;
    g.uv0 = Vec2(float(shelfX_), float(shelfY_)) / float(kSize);
    g.uv1 = Vec2(float(shelfX_ + w), float(shelfY_ + h)) / float(kSize);
    g.width = w;
    g.height = h;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    shelfX_ += w + kGap;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &glyphs_.insert(at, {key, g})->second;
}
