#pragma once
// The largest image the engine decodes. A compressed image is small on disk whatever it claims, so a
// 1 MB PNG can ask for 16384 x 16384 pixels (1 GiB once decoded, more with its smaller levels); images
// are measured by their header before any decoding.
#include <cstddef>
#include <cstdint>
#include <string>

class ImageLimit {
public:
    static constexpr int kMaxSide = 4096;
    // 64 MiB of RGBA pixels.
    static constexpr int64_t kMaxPixels = int64_t(kMaxSide) * kMaxSide;

    // Throws std::runtime_error naming `file` when the image's header claims more pixels than
    // kMaxPixels; bytes that are no image stb_image knows pass (its decoder then says why).
    static void check(const unsigned char* bytes, size_t size, const std::string& file);
};
