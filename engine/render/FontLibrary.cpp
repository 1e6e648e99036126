/*
 * Opens the listed fonts once, at construction, then answers which face draws a style's font name
 * or a single character. A failure is logged and leaves fewer faces or none, so the result of
 * face() must be checked for nullptr before it goes to faceFor(), which dereferences it. The
 * FontFace pointers handed out belong to the library and stay valid until it is destroyed, because
 * faces are added only during construction. Fallback choices and names already warned about are
 * remembered across calls.
 */
#include "engine/render/FontLibrary.h"

#include <hb-ft.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiStyle.h"
#include "engine/scene/AssetLibrary.h"

namespace {

constexpr const char* kFontFolder = "Assets/Fonts/";
constexpr const char* kFontList = "Assets/Fonts/fonts.json";

// A listed face is a plain file name in the font folder with a font extension.
bool isFontFileName(const std::string& file) {
    // The last dot splits the name: "A.b.ttf" has the stem "A.b". The extension is compared
    // case-sensitively, so ".TTF" is refused.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = file.substr(dot);
    return AssetLibrary::isValidName(file.substr(0, dot)) && (ext == ".ttf" || ext == ".otf");
}

std::string hexCode(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

} // namespace

void FontFace::setPixelSize(int pixels) {
    if (pixels == pixelSize) return;
    pixelSize = pixels;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    // HarfBuzz keeps its own scale taken from the face, so it must be told after the size changes;
    // otherwise shaping would go on with the old size.
    hb_ft_font_changed(font);
}

FontLibrary::FontLibrary(const AssetLibrary& assets) {
    if (FT_Init_FreeType(&freetype_) != 0) {
        freetype_ = nullptr;
        Log::warning("FreeType could not start; no text is drawn");
        return;
    }
    openAll(assets);
}

// Each HarfBuzz font goes before its face, and the library goes last because FT_Done_FreeType also
// destroys the faces still open in it.
FontLibrary::~FontLibrary() {
    for (const auto& f : faces_) {
        hb_font_destroy(f->font);
        FT_Done_Face(f->face);
    }
    if (freetype_ != nullptr) FT_Done_FreeType(freetype_);
}

void FontLibrary::openAll(const AssetLibrary& assets) {
    nlohmann::json list;
    try {
        list = parseJson(assets.readFile(kFontList));
    } catch (const std::exception& e) {
        Log::warning(std::string(kFontList) + ": " + e.what() + "; no text is drawn");
        return;
    }
    const auto faces = list.find("faces");
    if (!list.is_object() || faces == list.end() || !faces->is_array()) {
        Log::warning(std::string(kFontList) + ": expected {\"faces\": [file names]}; no text is drawn");
        return;
    }
    for (const nlohmann::json& entry : *faces) {
        if (!entry.is_string() || !isFontFileName(entry.get<std::string>())) {
            Log::warning(std::string(kFontList) + ": \"" + jsonToText(entry) +
                         "\" is not a .ttf or .otf file name; that face is skipped");
            continue;
        }
        open(assets, entry.get<std::string>());
    }
}

void FontLibrary::open(const AssetLibrary& assets, const std::string& file) {
    auto f = std::make_unique<FontFace>();
    try {
        f->bytes = assets.readFile(kFontFolder + file);
    } catch (const std::exception& e) {
        Log::warning(std::string(e.what()) + "; that face is skipped");
        return;
    }
    const auto* data = reinterpret_cast<const FT_Byte*>(f->bytes.data());
    // FreeType does not copy the bytes, so they must outlive the face. Holding each FontFace
    // through a unique_ptr keeps them at the same address when faces_ grows.
    if (FT_New_Memory_Face(freetype_, data, FT_Long(f->bytes.size()), 0, &f->face) != 0) {
        Log::warning(kFontFolder + file + ": not a font FreeType can read; that face is skipped");
        return;
    }
    f->font = hb_ft_font_create_referenced(f->face);
    f->name = file.substr(0, file.rfind('.'));
    f->setPixelSize(16);
    faces_.push_back(std::move(f));
}

FontFace* FontLibrary::face(std::string_view name) {
    if (faces_.empty()) {
        if (warnedNames_.emplace(name).second)
            Log::warning("font \"" + std::string(name) + "\" is not found; its text is not drawn");
        return nullptr;
    }
    if (name == GuiStyle::kDefaultFont) return faces_.front().get();
    for (const auto& f : faces_)
        if (f->name == name) return f.get();
    if (warnedNames_.emplace(name).second)
        Log::warning("font \"" + std::string(name) + "\" is not in " + kFontList + "; \"" +
                     faces_.front()->name + "\" draws its text");
    return faces_.front().get();
}

FontFace* FontLibrary::faceFor(char32_t c, FontFace* primary) {
    // Control characters such as a newline (0x0A) stay with `primary` and start no search.
    if (primary->hasGlyph(c) || c < 0x20) return primary;
    // The remembered answer holds for whatever `primary` is passed: it is the first listed face
    // with the character, or nullptr, which saves searching again for one that no face has.
    const auto it = fallbacks_.find(c);
    if (it != fallbacks_.end()) return it->second != nullptr ? it->second : primary;
    FontFace* found = nullptr;
    for (const auto& f : faces_)
        if (found == nullptr && f->hasGlyph(c)) found = f.get();
    fallbacks_.emplace(c, found);
    return found != nullptr ? found : primary;
}

void FontLibrary::setLanguage(std::string_view tag) {
    if (tag == languageTag_) return;
    languageTag_ = tag;
    // The stored copy is passed, not `tag`: length -1 means zero-terminated text, which a
    // string_view does not promise.
    language_ = hb_language_from_string(tag.empty() ? "en" : languageTag_.c_str(), -1);
}

void FontLibrary::countMissing(char32_t c) {
    ++missing_;
    if (warnedMissing_.insert(c).second)
        Log::warning("no shipped font has the character " + hexCode(c) + "; it is drawn as a box");
}
