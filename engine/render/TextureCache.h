#pragma once
// GPU textures of the data folder's PNG files, loaded by name on first use. A file that cannot be
// read or decoded, or whose image is larger than ImageLimit allows, is one warning naming it, and then
// draws nothing.
//
// The textures an asset library has read (those of the scene a run starts with) can be decoded ahead,
// each on a thread of its own, with their smaller levels (decodeAhead): a window starts that as soon as
// its first scene is read, while its window and context open, and hands the decodings to the cache; a
// texture's first use waits for its own result only. (Not in a browser, where the page has one thread.)
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GlTexture.h"
#include "engine/render/ImageCover.h"

class AssetLibrary;

class TextureCache {
public:
    // An image decoded from its PNG file, with every smaller level, ready for upload.
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        std::vector<std::vector<uint8_t>> smaller;
        ImageCover cover;
    };
    // Decodings under way, by texture name.
    using Decodings = std::map<std::string, std::future<Decoded>, std::less<>>;
    // Starts decoding every texture the library has read. The library keeps each texture, and its bytes
    // unchanged, for as long as it lives; it must outlive the decodings.
    static Decodings decodeAhead(const AssetLibrary& assets);
    // Throws std::runtime_error saying why the bytes are not an image, or naming `file` when the image
    // is larger than ImageLimit allows.
    static Decoded decode(const std::string& png, const std::string& file);

    // Takes over `ahead`; textures without a decoding there are decoded at their first use.
    TextureCache(const GlApi& gl, const AssetLibrary& assets, Decodings ahead);

    // A texture with the parts of it that can show; both nullptr for one that could not be had.
    struct Image {
        const GlTexture* texture = nullptr;
        const ImageCover* cover = nullptr;
    };
    Image findImage(std::string_view name);
    // nullptr for a texture that could not be had.
    const GlTexture* find(std::string_view name) { return findImage(name).texture; }
    // Once a frame: the textures a scene load has read that are not here yet start decoding on a thread
    // (not in a browser, where they are decoded at their first use), and one whose decoding is done is
    // made a texture, one a frame. A texture first drawn in the middle of a level (its results
    // screen's) had been decoded in the frame that first drew it.
    void prepare();
    // Opaque white, for untextured draws.
    const GlTexture& white() const { return white_; }

private:
    // The texture decoded, from its decoding ahead if it has one, else from the library or its file.
    Decoded decoded(std::string_view name);
    struct Entry {
        std::unique_ptr<GlTexture> texture; // nullptr for a texture that could not be had
        ImageCover cover;
    };
    // A new entry for a texture not asked for before; a failure is one warning naming it.
    Entry& load(std::string_view name);

    const GlApi& gl_;
    const AssetLibrary& assets_;
    GlTexture white_;
    std::map<std::string, Entry, std::less<>> textures_;
    Decodings ahead_;
    // The library's textures being decoded for prepare(), and how many it had when they were listed.
    std::vector<std::string> preparing_;
    std::future<void> preparingThread_; // decoding them, the one after the other
    size_t texturesListed_ = 0;
    bool listTextures_ = false;
};
