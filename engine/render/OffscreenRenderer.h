#pragma once
// Frames drawn without a window: an offscreen GL context (SDL's offscreen video driver), a framebuffer
// of a fixed size, pixels read back and saved as PNG. Used by --screenshot and by rendering tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlDevice.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

class AssetLibrary;
class Scene;

class OffscreenRenderer {
public:
    // Throws std::runtime_error when there is no GL context or framebuffer of that size. Screenshots
    // multisample; Samples::Single draws as a window without multisampling does.
    OffscreenRenderer(const AssetLibrary& assets, int width, int height,
                      RenderTarget::Samples samples = RenderTarget::Samples::Multi);
    // GL objects are released in this renderer's own context.
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the scene's current frame; RGBA8 pixels, rows from the top down.
    std::vector<uint8_t> render(Scene& scene);
    // Draws the scene's current frame and waits for it, without reading it back.
    void drawOnly(Scene& scene);
    // Writes pixels of this renderer's size as a PNG file; throws std::runtime_error naming the file.
    void savePng(const std::string& path, const std::vector<uint8_t>& pixels) const;

    int width() const { return target_.width(); }
    int height() const { return target_.height(); }

private:
    GlDevice device_;
    RenderTarget target_;
    Renderer renderer_;
};
