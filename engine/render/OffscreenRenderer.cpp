#include "engine/render/OffscreenRenderer.h"

#include "engine/core/ImageLimit.h"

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
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write the screenshot to " + path + ": " +
                                 std::strerror(written ? errno : writeErrno));
}

// The picture is read back whole and kept again as PNG bytes: past ImageLimit's size that takes gigabytes.
int checkedWidth(int width, int height) {
    if (int64_t(width) * int64_t(height) > ImageLimit::kMaxPixels)
        throw std::runtime_error("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is more than the " + std::to_string(ImageLimit::kMaxSide) + " x " +
                                 std::to_string(ImageLimit::kMaxSide) + " one may have");
    return width;
}

} // namespace

OffscreenRenderer::OffscreenRenderer(const AssetLibrary& assets, int width, int height,
                                     RenderTarget::Samples samples)
    : device_(GlDevice::Mode::Offscreen, "offscreen", checkedWidth(width, height), height),
      target_(device_.gl(), width, height, samples), renderer_(device_.gl(), assets) {}

OffscreenRenderer::~OffscreenRenderer() {
    device_.makeCurrent();
}

std::vector<uint8_t> OffscreenRenderer::render(Scene& scene) {
    drawOnly(scene);
    return target_.readPixels();
}

void OffscreenRenderer::drawOnly(Scene& scene) {
    device_.makeCurrent();
    renderer_.drawFrame(scene, target_.drawTarget());
    device_.gl().Finish();
}

void OffscreenRenderer::savePng(const std::string& path, const std::vector<uint8_t>& pixels) const {
    if (pixels.size() != size_t(width()) * size_t(height()) * 4)
        throw std::runtime_error("cannot write " + path + ": the image is not " + std::to_string(width()) +
                                 "x" + std::to_string(height()));
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(appendBytes, &png, width(), height(), 4, pixels.data(), width() * 4) == 0)
        throw std::runtime_error("cannot encode the screenshot for " + path);
    writeWholeFile(path, png);
}
