// A texture file from the fuzzer, decoded as a texture is (with its smaller levels and the parts that
// can show). An error is the expected answer to bad bytes or an image past the size limit.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string png(reinterpret_cast<const char*>(data), size);
    try {
        const TextureCache::Decoded decoded = TextureCache::decode(png, "Assets/Textures/fuzz.png");
        (void)decoded;
    } catch (const std::runtime_error&) {
    }
    return 0;
}
