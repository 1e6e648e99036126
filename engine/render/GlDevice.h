#pragma once
// A GL context through SDL of the kind the platform makes (glContextKind(): OpenGL 3.3 core on a desktop,
// OpenGL ES 3.0 as WebGL 2 in a browser): in a resizable window, or offscreen (SDL's offscreen video
// driver, real GL on Mesa's llvmpipe where there is no display). Offscreen frames are drawn into a
// RenderTarget, never to the hidden window. What runs on the context asks the context which kind it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/GlApi.h"

struct SDL_Window;

// How a platform's GL contexts are made. Each platform's window file (engine/platform/) defines
// glContextKind().
struct GlContextKind {
    int major = 3;
    int minor = 3;
    bool es = false;
    // The renderer a throwaway context reports, asked before the window's: where a surface keeps the
    // first context made on it (a page's canvas), whether it multisamples is chosen before. Empty when it
    // does not say; null: the window opens single-sampled and is replaced by a multisampled one on a GPU.
    std::string (*probeRenderer)() = nullptr;
    // The renderer below the context where its own GL_RENDERER hides it (a browser's WebGL); empty when
    // it does not say. Null: GL_RENDERER says.
    std::string (*unmaskedRenderer)() = nullptr;
    // The host paces frames with the display itself (a browser): no swap interval is asked for.
    bool hostPacesFrames = false;
};
GlContextKind glContextKind();

class GlDevice {
public:
    enum class Mode { Window, Offscreen };

    // Throws std::runtime_error saying why there is no context (SDL's own reason included).
    GlDevice(Mode mode, const std::string& title, int width, int height);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    const GlApi& gl() const { return gl_; }
    SDL_Window* window() const { return window_; }
    // The window's drawable size in pixels.
    Vec2 drawableSize() const;
    // The window's own framebuffer at its drawable size.
    DrawTarget drawTarget() const { return DrawTarget{0, drawableSize(), multisampled_}; }
    // Makes this device's context the thread's current one (several devices may exist at a time).
    void makeCurrent() const;
    // Shows the window, which opens hidden so that nothing appears before the run can start.
    void show() const;
    // Shows the frame drawn to the window.
    void present();
    // What the window's framebuffer holds now, before it is presented: RGBA rows from the top, at the
    // drawable size.
    std::vector<uint8_t> readFrame() const;
    // Whether the driver agreed to wait for the display's refresh when presenting.
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz, 0 when it does not say.
    int refreshRate() const;
    // Whether a GL_RENDERER string names a driver that shades on the CPU.
    static bool isSoftwareRenderer(std::string_view renderer);
    // Whether a device of this mode on this renderer replaces its first, single-sampled window with a
    // 4x multisampled one: windows on GPUs only.
    static bool wantsMultisampling(Mode mode, std::string_view renderer);
    // The context's renderer (GL_RENDERER), empty when it does not say.
    std::string rendererName() const;
    // The context's version and renderer, e.g. "4.5 (Core Profile) Mesa 22.3.6, llvmpipe".
    std::string description() const;

private:
    // A window and its context, with or without multisampling; false (and nothing kept but a window
    // without multisampling) when either cannot be had.
    bool open(Mode mode, const std::string& title, int width, int height, bool multisample);
    // Releases what was opened and throws the reason there is no context.
    [[noreturn]] void failToOpen();
    void loadFunctions();
    void finishOpen(Mode mode);
    void closeWindow();
    void release();

    Mode mode_;
    GlContextKind kind_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    bool multisampled_ = false; // as the context was asked for and given
    // Whether a window's drawable takes the display's pixel density; not in a browser that draws on
    // the CPU, where one pass over a phone's device pixels takes most of a frame.
    bool highDensity_ = true;
    GlApi gl_;
};
