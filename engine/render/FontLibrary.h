#pragma once
// The font faces shipped in Assets/Fonts/, opened with FreeType from the bytes the asset library reads,
// each with a HarfBuzz font for shaping. Assets/Fonts/fonts.json lists them in order of preference:
// {"faces": ["NotoSans-Regular.ttf", ...]}; the first is the default face. A style's font names a face
// by its file name without the extension ("default" is the first); an unknown name is one warning and
// the default face draws. A character the chosen face lacks comes from the first listed face that has
// it; a character no face has is counted, with one warning naming it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class AssetLibrary;

struct FontFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    std::string name;  // the file name without its extension
    std::string bytes; // FreeType reads the face from here
    int pixelSize = 0;

    bool hasGlyph(char32_t c) const { return FT_Get_Char_Index(face, c) != 0; }
    // Sets the size that shaping and glyph rendering use.
    void setPixelSize(int pixels);
};

class FontLibrary {
public:
    // Opens every listed face; a list or face that cannot be read is one warning naming its file.
    explicit FontLibrary(const AssetLibrary& assets);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face of that name; nullptr (and one warning) when no face could be opened at all.
    FontFace* face(std::string_view name);
    // `primary` when it has the character, else the first face that has it, else `primary`.
    FontFace* faceFor(char32_t c, FontFace* primary);
    // The language text is shaped in (a tag such as "ja" or "zh-Hant"; "" is English), so a face draws
    // the forms of that language where they differ (Han characters in Japanese and Chinese).
    void setLanguage(std::string_view tag);
    hb_language_t language() const { return language_; }
    // The text layout reports each character it placed without a glyph here.
    void countMissing(char32_t c);
    // Characters laid out without a glyph since the library was made.
    size_t missingGlyphs() const { return missing_; }

private:
    void openAll(const AssetLibrary& assets);
    void open(const AssetLibrary& assets, const std::string& file);

    FT_Library freetype_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_; // in order of preference
    std::set<std::string, std::less<>> warnedNames_;
    std::map<char32_t, FontFace*> fallbacks_; // nullptr: none has it
    std::set<char32_t> warnedMissing_;
    size_t missing_ = 0;
    std::string languageTag_;
    hb_language_t language_ = hb_language_from_string("en", -1);
};
