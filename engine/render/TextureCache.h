#pragma once
// GPU textures of the data folder's PNG files, loaded by name on first use. A file that cannot be
// read or decoded is one warning naming it, and then draws nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/GlTexture.h"
#include "engine/render/ImageCover.h"

class AssetLibrary;

class TextureCache {
public:
    TextureCache(const GlApi& gl, const AssetLibrary& assets);

    // nullptr for a texture that could not be had.
    const GlTexture* find(std::string_view name);
    // The parts of a texture find() has loaded that can show; nullptr for one it could not have.
    const ImageCover* cover(std::string_view name) const;
    // One opaque white texel, for untextured draws.
    const GlTexture& white() const { return white_; }

private:
    const GlApi& gl_;
    const AssetLibrary& assets_;
    GlTexture white_;
    struct Entry {
        std::unique_ptr<GlTexture> texture;
        ImageCover cover;
    };
    std::map<std::string, Entry, std::less<>> textures_;
};
