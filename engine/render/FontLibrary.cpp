#include "engine/render/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include "engine/core/Log.h"
#include "engine/gui/GuiStyle.h"

namespace {

// The file and face index of the best match of a pattern, or "" when fontconfig has none.
std::pair<std::string, int> bestMatch(FcConfig* config, FcPattern* pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::pair<std::string, int> found{"", 0};
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        found.first = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
    }
    if (match != nullptr) FcPatternDestroy(match);
    return found;
}

} // namespace

void FontFace::setPixelSize(int pixels) {
    if (pixels == pixelSize) return;
    pixelSize = pixels;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    hb_ft_font_changed(font);
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&freetype_) != 0) freetype_ = nullptr;
    config_ = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : faces_) {
        hb_font_destroy(f->font);
        FT_Done_Face(f->face);
    }
    if (config_ != nullptr) FcConfigDestroy(config_);
    if (freetype_ != nullptr) FT_Done_FreeType(freetype_);
}

FontFace* FontLibrary::open(const std::string& file, int index) {
    if (file.empty() || freetype_ == nullptr) return nullptr;
    const std::string key = file + "#" + std::to_string(index);
    const auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(freetype_, file.c_str(), index, &face) != 0) return nullptr;
    auto f = std::make_unique<FontFace>();
    f->face = face;
    f->font = hb_ft_font_create_referenced(face);
    f->file = file;
    f->setPixelSize(16);
    return faces_.emplace(key, std::move(f)).first->second.get();
}

FontFace* FontLibrary::face(std::string_view family) {
    const auto it = families_.find(family);
    if (it != families_.end()) return it->second;
    FontFace* found = nullptr;
    if (config_ != nullptr) {
        const std::string name = family == GuiStyle::kDefaultFont ? "sans-serif" : std::string(family);
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern != nullptr) {
            const auto [file, index] = bestMatch(config_, pattern);
            FcPatternDestroy(pattern);
            found = open(file, index);
        }
    }
    if (found == nullptr)
        Log::warning("font \"" + std::string(family) + "\" is not found; its text is not drawn");
    families_.emplace(std::string(family), found);
    return found;
}

FontFace* FontLibrary::faceFor(char32_t c, FontFace* primary) {
    if (primary->hasGlyph(c) || c < 0x20) return primary;
    const auto it = fallbacks_.find(c);
    if (it != fallbacks_.end()) return it->second != nullptr ? it->second : primary;
    FontFace* found = nullptr;
    if (config_ != nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, FcChar32(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        const auto [file, index] = bestMatch(config_, pattern);
        FcCharSetDestroy(chars);
        FcPatternDestroy(pattern);
        found = open(file, index);
        if (found != nullptr && !found->hasGlyph(c)) found = nullptr;
    }
    fallbacks_.emplace(c, found);
    return found != nullptr ? found : primary;
}
