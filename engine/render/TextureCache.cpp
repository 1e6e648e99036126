#include "engine/render/TextureCache.h"

#include <chrono>

#include <stb_image.h>

#include <stdexcept>
#include <utility>

#include "engine/core/ImageLimit.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/scene/AssetLibrary.h"

namespace {
// Opaque white, 2x2 with its 1x1 level: it samples as the GUI's mipmapped images of a power-of-two size
// do, and a CPU rasteriser compiles a program's shading anew for every kind of texture it samples
// (size a power of two or not, mipmapped or not, its format), each first draw of a kind in a frame.
constexpr int kWhiteSize = 2;
const uint8_t kWhite[kWhiteSize * kWhiteSize * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                     255, 255, 255, 255, 255, 255, 255, 255};
template <class T> bool decoding(const std::future<T>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}
} // namespace

TextureCache::Decodings TextureCache::decodeAhead(const AssetLibrary& assets) {
    Decodings ahead;
    // Without threads (a browser's page) each texture is decoded at its first use.
    if (!System::hasThreads()) return ahead;
    for (const Texture* t : assets.loadedTextures())
        ahead.emplace(t->name, std::async(std::launch::async, [t, file = assets.texturePath(t->name)] {
                          return decode(t->png, file);
                      }));
    return ahead;
}

TextureCache::TextureCache(const GlApi& gl, const AssetLibrary& assets, Decodings ahead)
    : gl_(gl), assets_(assets), white_(gl, kWhiteSize, kWhiteSize, kWhite), ahead_(std::move(ahead)) {}

// From the frame after the one in which the library has more, which draws what it shows and no more. One
// thread decodes them in turn, so a level's start does not take every core from the rasteriser.
void TextureCache::prepare() {
    if (listTextures_ && !decoding(preparingThread_)) {
        listTextures_ = false;
        std::vector<const Texture*> order;
        for (const Texture* t : assets_.loadedTextures())
            if (!textures_.contains(t->name) && !ahead_.contains(t->name)) order.push_back(t);
        std::vector<std::promise<Decoded>> results(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            ahead_.emplace(order[i]->name, results[i].get_future());
            preparing_.push_back(order[i]->name);
        }
        preparingThread_ =
            std::async(std::launch::async, [this, order, results = std::move(results)]() mutable {
                for (size_t i = 0; i < order.size(); ++i) {
                    try {
                        results[i].set_value(decode(order[i]->png, assets_.texturePath(order[i]->name)));
                    } catch (...) {
                        results[i].set_exception(std::current_exception());
                    }
                }
            });
    }
    if (assets_.loadedTextureCount() != texturesListed_) {
        texturesListed_ = assets_.loadedTextureCount();
        listTextures_ = System::hasThreads();
    }
    for (auto it = preparing_.begin(); it != preparing_.end(); ++it) {
        const auto ahead = ahead_.find(*it);
        if (ahead != ahead_.end() && decoding(ahead->second)) continue;
        if (!textures_.contains(*it)) load(*it);
        preparing_.erase(it);
        return;
    }
}

TextureCache::Decoded TextureCache::decode(const std::string& png, const std::string& file) {
    // The decoder reads a dozen formats; textures are PNG files, and only their decoder sees the bytes
    // (its others take some cut-short files for images without pixels, or read past their end).
    static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!std::string_view(png).starts_with(kPngSignature))
        throw std::runtime_error(file + ": not a PNG file");
    ImageLimit::check(reinterpret_cast<const stbi_uc*>(png.data()), png.size(), file);
    Decoded d;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()),
                                            &d.width, &d.height, &channels, 4);
    if (pixels == nullptr)
        throw std::runtime_error(std::string("cannot be decoded: ") + stbi_failure_reason());
    d.pixels.assign(pixels, pixels + size_t(d.width) * size_t(d.height) * 4);
    stbi_image_free(pixels);
    d.smaller = GlTexture::smallerLevels(d.pixels.data(), d.width, d.height);
    d.cover = ImageCover(d.pixels.data(), d.width, d.height);
    return d;
}

TextureCache::Decoded TextureCache::decoded(std::string_view name) {
    const auto ahead = ahead_.find(name);
    if (ahead != ahead_.end()) {
        std::future<Decoded> result = std::move(ahead->second);
        ahead_.erase(ahead);
        return result.get();
    }
    // Textures of the scene's data were read with it; others are read here.
    const std::string file = assets_.texturePath(name);
    const Texture* const known = assets_.loadedTexture(name);
    if (known != nullptr) return decode(known->png, file);
    return decode(assets_.readFile(file), file);
}

TextureCache::Image TextureCache::findImage(std::string_view name) {
    const auto it = textures_.find(name);
    Entry& slot = it != textures_.end() ? it->second : load(name);
    if (!slot.texture) return {};
    return {slot.texture.get(), &slot.cover};
}

TextureCache::Entry& TextureCache::load(std::string_view name) {
    // The entry is made before the attempt, so after a failure it stays without a texture, and
    // later requests return empty without another try or warning.
    Entry& slot = textures_[std::string(name)];
    try {
        Decoded d = decoded(name);
        slot.texture = std::make_unique<GlTexture>(gl_, d.width, d.height, d.pixels.data(), d.smaller);
        slot.cover = std::move(d.cover);
    } catch (const std::exception& e) {
        Log::warning("texture \"" + std::string(name) + "\" is not drawn: " + e.what());
    }
    return slot;
}
