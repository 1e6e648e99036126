/*
 * Encodes RGBA pixels as a PNG in memory, where appendBytes collects the encoder's output in a
 * vector, and then writes the finished bytes to disk, so a picture that cannot be encoded fails
 * before a file of that name is opened and emptied.
 */
#include "engine/render/PngFile.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Every step is checked: a full disk often shows only when the buffer is flushed or the file closed.
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write the screenshot to " + path + ": " + std::strerror(errno));
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // fclose may change errno, so the reason for a failed write or flush is kept first; it is the
    // one reported if closing fails as well.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write the screenshot to " + path + ": " +
                                 std::strerror(written ? errno : writeErrno));
}

} // namespace

void PngFile::write(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(appendBytes, &png, width, height, 4, pixels.data(), width * 4) == 0)
        throw std::runtime_error("cannot encode the screenshot for " + path);
    writeWholeFile(path, png);
}
