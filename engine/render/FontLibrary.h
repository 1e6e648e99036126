#pragma once
// Font faces found through fontconfig and opened with FreeType, each with a HarfBuzz font for shaping.
// A style's font is a family name ("default" is the system's sans-serif); a character the chosen face
// lacks is drawn from another installed face that has it. With no usable face at all a family is one
// warning and its text is skipped.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _FcConfig;

struct FontFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    std::string file;
    int pixelSize = 0;

    bool hasGlyph(char32_t c) const { return FT_Get_Char_Index(face, c) != 0; }
    // Sets the size that shaping and glyph rendering use.
    void setPixelSize(int pixels);
};

class FontLibrary {
public:
    // Uses the fontconfig configuration the environment names (FONTCONFIG_FILE), else the system's.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face of a family; nullptr (and one warning for the family) when no font can be opened.
    FontFace* face(std::string_view family);
    // `primary` when it has the character, else an installed face that has it, else `primary`.
    FontFace* faceFor(char32_t c, FontFace* primary);

private:
    FontFace* open(const std::string& file, int index);

    FT_Library freetype_ = nullptr;
    _FcConfig* config_ = nullptr;
    std::map<std::string, std::unique_ptr<FontFace>> faces_; // by file and index
    std::map<std::string, FontFace*, std::less<>> families_; // nullptr: no face
    std::map<char32_t, FontFace*> fallbacks_;                // nullptr: none has it
};
