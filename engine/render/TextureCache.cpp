#include "engine/render/TextureCache.h"

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"

namespace {
const uint8_t kWhite[4] = {255, 255, 255, 255};
}

TextureCache::TextureCache(const GlApi& gl, const AssetLibrary& assets)
    : gl_(gl), assets_(assets), white_(gl, 1, 1, GlTexture::Format::Rgba, kWhite) {}

const GlTexture* TextureCache::find(std::string_view name) {
    const auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.texture.get();
    Entry& slot = textures_[std::string(name)];
    try {
        // Textures of the scene's data were read with it; others are read here.
        const Texture* const known = assets_.loadedTexture(name);
        const std::string read =
            known == nullptr ? assets_.readFile(assets_.texturePath(name)) : std::string();
        const std::string& bytes = known == nullptr ? read : known->png;
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                int(bytes.size()), &w, &h, &channels, 4);
        if (pixels == nullptr)
            throw std::runtime_error(std::string("cannot be decoded: ") + stbi_failure_reason());
        slot.texture = std::make_unique<GlTexture>(gl_, w, h, GlTexture::Format::Rgba, pixels);
        slot.cover = ImageCover(pixels, w, h);
        stbi_image_free(pixels);
    } catch (const std::exception& e) {
        Log::warning("texture \"" + std::string(name) + "\" is not drawn: " + e.what());
    }
    return slot.texture.get();
}

const ImageCover* TextureCache::cover(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() || !it->second.texture ? nullptr : &it->second.cover;
}
