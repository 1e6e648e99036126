#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

struct Shaped {
    FontFace* face;
    unsigned glyph;
    char32_t character; // the first character of the glyph's cluster
    float advance;
    Vec2 offset;
};

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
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
        i += ok ? size_t(length) : 1;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}
// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af);
}

// Shapes one paragraph, each run of characters in the face that has them.
std::vector<Shaped> shape(FontLibrary& fonts, FontFace& primary, const std::vector<char32_t>& text,
                          int size) {
    std::vector<Shaped> out;
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t start = 0; start < text.size();) {
        FontFace* face = fonts.faceFor(text[start], &primary);
        size_t end = start + 1;
        while (end < text.size() && fonts.faceFor(text[end], &primary) == face)
            ++end;
        face->setPixelSize(size);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()),
                            unsigned(start), int(end - start));
        hb_buffer_set_language(buffer, fonts.language());
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            const char32_t character = text[info[g].cluster];
            if (info[g].codepoint == 0 && character >= 0x20) fonts.countMissing(character);
            out.push_back({face, info[g].codepoint, character, float(pos[g].x_advance) / 64.0f,
                           Vec2(float(pos[g].x_offset), -float(pos[g].y_offset)) / 64.0f});
        }
        start = end;
    }
    hb_buffer_destroy(buffer);
    return out;
}

struct Line {
    size_t begin;
    size_t end;
};

// Greedy breaking: a line ends before an overflowing glyph, at the last space or CJK character before
// it when there is one.
std::vector<Line> breakLines(const std::vector<Shaped>& glyphs, bool wrap, float width) {
    std::vector<Line> lines;
    size_t begin = 0;
    float x = 0.0f;
    size_t breakEnd = 0;  // where the line would end at the last break opportunity
    size_t breakNext = 0; // where the next line would begin
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (wrap && i > begin && x + glyphs[i].advance > width && !isSpace(glyphs[i].character)) {
            const bool atOpportunity = breakNext > begin;
            const size_t end = atOpportunity ? breakEnd : i;
            const size_t next = atOpportunity ? breakNext : i;
            lines.push_back({begin, end});
            begin = next;
            x = 0.0f;
            for (size_t k = begin; k < i; ++k)
                x += glyphs[k].advance;
        }
        x += glyphs[i].advance;
        if (isSpace(glyphs[i].character)) {
            breakEnd = i;
            breakNext = i + 1;
        } else if (breaksAnywhere(glyphs[i].character)) {
            breakEnd = i + 1;
            breakNext = i + 1;
        }
    }
    lines.push_back({begin, glyphs.size()});
    return lines;
}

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

// A line without its trailing spaces.
size_t visibleLength(const std::vector<Shaped>& line) {
    size_t visible = line.size();
    while (visible > 0 && isSpace(line[visible - 1].character))
        --visible;
    return visible;
}

float lineWidth(const std::vector<Shaped>& line) {
    float width = 0.0f;
    for (size_t k = 0; k < visibleLength(line); ++k)
        width += line[k].advance;
    return width;
}

float widestLine(const std::vector<std::vector<Shaped>>& lines) {
    float widest = 0.0f;
    for (const std::vector<Shaped>& line : lines)
        widest = std::max(widest, lineWidth(line));
    return widest;
}

} // namespace

std::vector<PlacedGlyph> TextLayout::layout(FontLibrary& fonts, FontFace& primary, std::string_view text,
                                            int pixelSize, const TextBox& box) {
    const int none[4] = {0, 0, 0, 0};
    const int* pad = box.padding != nullptr ? box.padding : none;
    const Rect inner{box.rect.x + float(pad[0]), box.rect.y + float(pad[2]),
                     box.rect.width - float(pad[0] + pad[1]), box.rect.height - float(pad[2] + pad[3])};
    primary.setPixelSize(pixelSize);
    const float ascender = float(primary.face->size->metrics.ascender) / 64.0f;
    const float lineHeight = float(primary.face->size->metrics.height) / 64.0f;

    std::vector<std::vector<Shaped>> lines;
    std::vector<char32_t> paragraph;
    const std::vector<char32_t> all = decodeUtf8(text);
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != U'\n') {
            if (all[i] != U'\r') paragraph.push_back(all[i]);
            continue;
        }
        const std::vector<Shaped> glyphs = shape(fonts, primary, paragraph, pixelSize);
        for (const Line& l : breakLines(glyphs, box.wordWrap, inner.width))
            lines.emplace_back(glyphs.begin() + std::ptrdiff_t(l.begin),
                               glyphs.begin() + std::ptrdiff_t(l.end));
        paragraph.clear();
    }

    const float widest = widestLine(lines);
    if (box.shrinkToFit && !box.wordWrap && widest > inner.width && pixelSize > 1) {
        const int fitting = std::max(1, static_cast<int>(float(pixelSize) * inner.width / widest));
        if (fitting < pixelSize) return layout(fonts, primary, text, fitting, box);
    }

    std::vector<PlacedGlyph> placed;
    const float blockHeight = lineHeight * float(lines.size());
    const float top = inner.y + (inner.height - blockHeight) * verticalShare(box.alignment);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::vector<Shaped>& line = lines[n];
        const size_t visible = visibleLength(line);
        const float width = lineWidth(line);
        float x = std::round(inner.x + (inner.width - width) * horizontalShare(box.alignment));
        const float baseline = std::round(top + ascender + lineHeight * float(n));
        for (size_t k = 0; k < visible; ++k) {
            placed.push_back({line[k].face, line[k].glyph, Vec2(x, baseline) + line[k].offset, pixelSize});
            x += line[k].advance;
        }
    }
    return placed;
}
