#pragma once
// Places UTF-8 text in a rect: split into runs by the face that has each character (font fallback;
// a character no face has is counted by the font library),
// shaped with HarfBuzz, broken at line feeds and, with word wrap, at spaces (or between CJK
// characters, or inside a word too long for a line), aligned to one of the nine anchors inside the
// rect less its padding, shrunk to fit its width if asked.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiTypes.h"
#include "engine/render/FontLibrary.h"

struct PlacedGlyph {
    FontFace* face;
    unsigned glyph;
    Vec2 pen;      // on the baseline, screen pixels (origin top left)
    int pixelSize; // the size the glyph is drawn at
};

struct TextBox {
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    const int* padding = nullptr; // left, right, top, bottom; null for none
    bool wordWrap = false;
    // Text that does not fit the rect is laid out at the largest size that does: the widest line across
    // (without word wrap) and all its lines' height in.
    bool shrinkToFit = false;
};

// Keeps its working storage between calls, so laying out text no longer than before allocates nothing.
class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The placed glyphs, valid until the next call.
    const std::vector<PlacedGlyph>& place(FontLibrary& fonts, FontFace& primary, std::string_view text,
                                          int pixelSize, const TextBox& box);
    // A one-off layout.
    static std::vector<PlacedGlyph> layout(FontLibrary& fonts, FontFace& primary, std::string_view text,
                                           int pixelSize, const TextBox& box);

    struct Shaped {
        FontFace* face;
        unsigned glyph;
        char32_t character; // the first character of the glyph's cluster
        float advance;
        Vec2 offset;
    };
    struct Line {
        size_t begin; // glyphs [begin, end)
        size_t end;
    };

private:
    // Shapes paragraph_ onto the end of glyphs_, each run of characters in the face that has them.
    void shapeParagraph(FontLibrary& fonts, FontFace& primary, int size);
    // Breaks glyphs_ from `begin` on into lines_.
    void breakLines(size_t begin, bool wrap, float width);

    hb_buffer_t* buffer_;
    std::vector<char32_t> text_;
    std::vector<char32_t> paragraph_;
    std::vector<Shaped> glyphs_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> placed_;
};
