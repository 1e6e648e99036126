/*
 * Finds glyphs in a sorted table and, on a miss, has FreeType render them and copies the pixels
 * onto a texture page. Shelves fill from left to right and stack downwards, and only the last page
 * takes new glyphs, so the shelf position refers to that page alone. A glyph that cannot be
 * rendered or placed is not entered in the table, and the next request tries it again.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace {
// Clear texels around each glyph, as far as linear filtering reaches from its edges.
constexpr int kBorder = 1;
constexpr size_t kGlyphRoom = 4096;
constexpr size_t kBitmapRoom = (256 + 2 * kBorder) * (256 + 2 * kBorder) * 4;
} // namespace

GlyphAtlas::GlyphAtlas(const GlApi& gl) : gl_(gl) {
    glyphs_.reserve(kGlyphRoom);
    rows_.reserve(kBitmapRoom);
    pages_.reserve(kPages);
}

const AtlasGlyph* GlyphAtlas::glyph(FontFace& face, unsigned glyphIndex) {
    const Key key = std::make_tuple(face.face, glyphIndex, face.pixelSize);
    const auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), key,
                                     [](const auto& entry, const Key& k) { return entry.first < k; });
    if (at != glyphs_.end() && at->first == key) return &at->second;
    // FreeType renders at the size set on the face while the key takes face.pixelSize, so the two
    // must agree.
    if (FT_Load_Glyph(face.face, glyphIndex, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = face.face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    const int w = int(slot->bitmap.width);
    const int h = int(slot->bitmap.rows);
    AtlasGlyph g;
    g.width = w;
    g.height = h;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // A glyph without pixels, such as a space, takes no room on a page but is still kept, with a
    // null texture.
    if (w > 0 && h > 0 && !place(slot->bitmap, g)) return nullptr;
    // `at` still holds the sorted position, as place() does not touch the table.
    return &glyphs_.insert(at, {key, g})->second;
}

bool GlyphAtlas::place(const FT_Bitmap& bitmap, AtlasGlyph& g) {
    const int w = int(bitmap.width);
    const int h = int(bitmap.rows);
    const int boxWidth = w + 2 * kBorder;
    const int boxHeight = h + 2 * kBorder;
    // With shelfX_ at 500, a box 20 wide would end at 520, past 512, so it starts the next shelf.
    if (shelfX_ + boxWidth > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    const bool newPage = pages_.empty() || shelfY_ + boxHeight > kPageSize;
    if (boxWidth > kPageSize || boxHeight > kPageSize || (newPage && pages_.size() == kPages)) {
        if (!warnedFull_) Log::warning("the glyph atlas is full; further characters are not drawn");
        warnedFull_ = true;
        return false;
    }
    if (newPage) {
        // A page starts with no contents: each glyph goes in with its border, so whatever a glyph's
        // quad samples was written.
        pages_.push_back(std::make_unique<GlTexture>(gl_, kPageSize, kPageSize, nullptr));
        shelfX_ = 0;
        shelfY_ = 0;
        shelfHeight_ = 0;
    }
    // White everywhere, the border included, so that filtering at a glyph's edge blends alpha only.
    rows_.assign(size_t(boxWidth) * size_t(boxHeight) * 4, 255);
    for (int y = 0; y < boxHeight; ++y)
        for (int x = 0; x < boxWidth; ++x) {
            const bool inside = x >= kBorder && x < kBorder + w && y >= kBorder && y < kBorder + h;
            rows_[(size_t(y) * size_t(boxWidth) + size_t(x)) * 4 + 3] =
                inside ? bitmap.buffer[(y - kBorder) * bitmap.pitch + (x - kBorder)] : 0;
        }
    pages_.back()->update(shelfX_, shelfY_, boxWidth, boxHeight, rows_.data());
    g.texture = pages_.back().get();
    // The corners leave the border out: a glyph 10 wide at shelfX_ 0 spans u from 1/512 to 11/512.
    g.uv0 = Vec2(float(shelfX_ + kBorder), float(shelfY_ + kBorder)) / float(kPageSize);
    g.uv1 = Vec2(float(shelfX_ + kBorder + w), float(shelfY_ + kBorder + h)) / float(kPageSize);
    shelfX_ += boxWidth;
    shelfHeight_ = std::max(shelfHeight_, boxHeight);
    return true;
}
