#pragma once
// GPU textures of the data folder's PNG files, loaded by name on first use. A file that cannot be
// read or decoded is one warning naming it, and then draws nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/GlTexture.h"

class AssetLibrary;

class TextureCache {
public:
    TextureCache(const GlApi& gl, const AssetLibrary& assets);

    // nullptr for a texture that could not be had.
    const GlTexture* find(std::string_view name);
    // One opaque white texel, for untextured draws.
    const GlTexture& white() const { return white_; }

private:
    const GlApi& gl_;
    const AssetLibrary& assets_;
    GlTexture white_;
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> textures_;
};
