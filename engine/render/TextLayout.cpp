/*
 * Turns UTF-8 text into glyphs positioned inside a box. place() decodes the text and splits it at
 * newlines; each paragraph is shaped by HarfBuzz in runs of one font face, then cut into lines,
 * and at the end the lines are aligned and their glyphs placed. Lines are index ranges into the
 * one glyph list that all paragraphs share. The working lists are members reused from call to
 * call, so the result of place() holds only until the next call on the same object.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using Shaped = TextLayout::Shaped;
using Line = TextLayout::Line;

// The lead byte's high bits give the sequence length and each continuation byte adds six bits: E2
// 82 AC gives 0x2, then 0x82, then 0x20AC.
void decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int length = b < 0x80           ? 1
                           : (b >> 5) == 0x6  ? 2
                           : (b >> 4) == 0xe  ? 3
                           : (b >> 3) == 0x1e ? 4
                                              : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1f) : length == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = length > 0 && i + size_t(length) <= s.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cont & 0xc0) == 0x80;
            c = (c << 6) | (cont & 0x3f);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so decoding picks up again at the next
        // valid lead byte. A text cut off after E2 82 yields two replacement characters.
        i += ok ? size_t(length) : 1;
    }
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}
// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af);
}

// The share of a line's spare width that goes to its left: 0 for left, a half for centre, 1 for
// right. verticalShare does the same for the space above the block.
float horizontalShare(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float verticalShare(TextAnchor a) {
    switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

// A line's end without its trailing spaces.
size_t visibleEnd(const std::vector<Shaped>& glyphs, const Line& line) {
    size_t end = line.end;
    while (end > line.begin && isSpace(glyphs[end - 1].character))
        --end;
    return end;
}

// Trailing spaces are left out, so they neither shift a centred or right-aligned line nor make the
// text shrink.
float lineWidth(const std::vector<Shaped>& glyphs, const Line& line) {
    float width = 0.0f;
    for (size_t k = line.begin; k < visibleEnd(glyphs, line); ++k)
        width += glyphs[k].advance;
    return width;
}

} // namespace

// Room for a few lines of text from the start, so that a longer text than any before (a results screen's
// rows) grows no list in the middle of a level.
TextLayout::TextLayout() : buffer_(hb_buffer_create()) {
    constexpr size_t kRoom = 256;
    text_.reserve(kRoom);
    paragraph_.reserve(kRoom);
    glyphs_.reserve(kRoom);
    lines_.reserve(kRoom / 8);
    placed_.reserve(kRoom);
}

TextLayout::~TextLayout() {
    hb_buffer_destroy(buffer_);
}

std::vector<PlacedGlyph> TextLayout::layout(FontLibrary& fonts, FontFace& primary, std::string_view text,
                                            int pixelSize, const TextBox& box) {
    TextLayout once;
    // The result is copied out of the temporary's list before that object is destroyed.
    return once.place(fonts, primary, text, pixelSize, box);
}

void TextLayout::shapeParagraph(FontLibrary& fonts, FontFace& primary, int size) {
    const std::vector<char32_t>& text = paragraph_;
    for (size_t start = 0; start < text.size();) {
        FontFace* face = fonts.faceFor(text[start], &primary);
        size_t end = start + 1;
        // A run goes on while the characters resolve to the same face, since HarfBuzz shapes with
        // one font at a time.
        while (end < text.size() && fonts.faceFor(text[end], &primary) == face)
            ++end;
        face->setPixelSize(size);
        hb_buffer_clear_contents(buffer_);
        // The whole paragraph is passed with the run's range, so shaping sees the neighbouring
        // characters and the clusters index the paragraph, not the run; the lookup in text below
        // relies on that.
        hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()),
                            unsigned(start), int(end - start));
        hb_buffer_set_language(buffer_, fonts.language());
        // Fills in only what is still unset, here script and direction, so the language set above
        // stays.
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(face->font, buffer_, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        for (unsigned g = 0; g < count; ++g) {
            const char32_t character = text[info[g].cluster];
            // Glyph 0 is the font's "missing" glyph. Control characters are not reported.
            if (info[g].codepoint == 0 && character >= 0x20) fonts.countMissing(character);
            // Positions come in 64ths of a pixel, so an advance of 640 is 10 pixels. The y offset
            // is negated because HarfBuzz counts upwards and the layout downwards.
            glyphs_.push_back({face, info[g].codepoint, character, float(pos[g].x_advance) / 64.0f,
                               Vec2(float(pos[g].x_offset), -float(pos[g].y_offset)) / 64.0f});
        }
        start = end;
    }
}

// Greedy breaking: a line ends before an overflowing glyph, at the last space or CJK character before
// it when there is one.
void TextLayout::breakLines(size_t first, bool wrap, float width) {
    const std::vector<Shaped>& glyphs = glyphs_;
    size_t begin = first;
    float x = 0.0f;
    size_t breakEnd = first;  // where the line would end at the last break opportunity
    size_t breakNext = first; // where the next line would begin
    for (size_t i = first; i < glyphs.size(); ++i) {
        // With advances of 10 and a width of 45, "ab cd" overflows at d: the line becomes "ab" and
        // the next begins at c. A space never forces a break, as it is not drawn at a line's end,
        // and i > begin gives each line at least one glyph even where that glyph is wider than the
        // box.
        if (wrap && i > begin && x + glyphs[i].advance > width && !isSpace(glyphs[i].character)) {
            // An opportunity at or before the line's own start belongs to the previous line and
            // does not count.
            const bool atOpportunity = breakNext > begin;
            const size_t end = atOpportunity ? breakEnd : i;
            const size_t next = atOpportunity ? breakNext : i;
            lines_.push_back({begin, end});
            begin = next;
            x = 0.0f;
            // The glyphs carried over to the new line have been passed already, so their width is
            // summed again.
            for (size_t k = begin; k < i; ++k)
                x += glyphs[k].advance;
        }
        x += glyphs[i].advance;
        // A space is dropped at a break, the line ending before it and the next starting after it,
        // while a CJK character stays on its line. The ideographic space is in both sets, so
        // spaces are tested first.
        if (isSpace(glyphs[i].character)) {
            breakEnd = i;
            breakNext = i + 1;
        } else if (breaksAnywhere(glyphs[i].character)) {
            breakEnd = i + 1;
            breakNext = i + 1;
        }
    }
    // Added even when empty, so a blank paragraph still takes up a line's height.
    lines_.push_back({begin, glyphs.size()});
}

const std::vector<PlacedGlyph>& TextLayout::place(FontLibrary& fonts, FontFace& primary,
                                                  std::string_view text, int pixelSize, const TextBox& box) {
    const int none[4] = {0, 0, 0, 0};
    const int* pad = box.padding != nullptr ? box.padding : none;
    // The padding's order is left, right, top, bottom.
    const Rect inner{box.rect.x + float(pad[0]), box.rect.y + float(pad[2]),
                     box.rect.width - float(pad[0] + pad[1]), box.rect.height - float(pad[2] + pad[3])};
    // The metrics read below are those of the face's current size, so it is set first.
    primary.setPixelSize(pixelSize);
    const float ascender = float(primary.face->size->metrics.ascender) / 64.0f;
    const float lineHeight = float(primary.face->size->metrics.height) / 64.0f;

    glyphs_.clear();
    lines_.clear();
    paragraph_.clear();
    decodeUtf8(text, text_);
    // Running one past the end closes the last paragraph as a newline would: "a\n\nb" gives three
    // lines and an empty text one.
    for (size_t i = 0; i <= text_.size(); ++i) {
        if (i < text_.size() && text_[i] != U'\n') {
            // Dropped so that "\r\n" counts as a plain newline.
            if (text_[i] != U'\r') paragraph_.push_back(text_[i]);
            continue;
        }
        const size_t first = glyphs_.size();
        shapeParagraph(fonts, primary, pixelSize);
        breakLines(first, box.wordWrap, inner.width);
        paragraph_.clear();
    }

    float widest = 0.0f;
    for (const Line& line : lines_)
        widest = std::max(widest, lineWidth(glyphs_, line));
    const float blockHeight = lineHeight * float(lines_.size());
    if (box.shrinkToFit && pixelSize > 1) {
        // The size that fits the widest line across (a wrapped text breaks again instead) and the lines'
        // height in; a wrapped text may need a few tries, each smaller.
        float scale = 1.0f;
        if (!box.wordWrap && widest > inner.width) scale = inner.width / widest;
        if (blockHeight > inner.height) scale = std::min(scale, std::max(inner.height, 0.0f) / blockHeight);
        const int fitting = std::max(1, std::min(pixelSize - 1, static_cast<int>(float(pixelSize) * scale)));
        if (scale < 1.0f) return place(fonts, primary, text, fitting, box);
    }

    placed_.clear();
    // A block taller than the box makes the spare height negative, so centred text spills equally
    // above and below.
    const float top = inner.y + (inner.height - blockHeight) * verticalShare(box.alignment);
    for (size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        const float width = lineWidth(glyphs_, line);
        // Each line's start and baseline are rounded to whole pixels; the advances after it keep
        // their fractions.
        float x = std::round(inner.x + (inner.width - width) * horizontalShare(box.alignment));
        const float baseline = std::round(top + ascender + lineHeight * float(n));
        for (size_t k = line.begin; k < visibleEnd(glyphs_, line); ++k) {
            // The offset moves this glyph alone; the pen goes on by the advance.
            placed_.push_back(
                {glyphs_[k].face, glyphs_[k].glyph, Vec2(x, baseline) + glyphs_[k].offset, pixelSize});
            x += glyphs_[k].advance;
        }
    }
    return placed_;
}
