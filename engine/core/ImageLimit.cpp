/*
 * Measures an image from its header with stb_image and throws when width times height is over the
 * pixel limit.
 */
#include "engine/core/ImageLimit.h"

#include <stb_image.h>

#include <climits>
#include <stdexcept>

void ImageLimit::check(const unsigned char* bytes, size_t size, const std::string& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size > size_t(INT_MAX) || stbi_info_from_memory(bytes, int(size), &width, &height, &channels) == 0)
        return;
    // Only the area counts, multiplied in 64 bits: 8192 x 2048 is exactly kMaxPixels and passes.
    if (int64_t(width) * int64_t(height) <= kMaxPixels) return;
    throw std::runtime_error(file + ": an image of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels, more than the " + std::to_string(kMaxSide) +
                             " x " + std::to_string(kMaxSide) + " an image may have");
}
