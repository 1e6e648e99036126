#include "engine/app/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/app/SystemLanguage.h"
#include "engine/input/SdlDevices.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

// A frame longer than this (a stall, a debugger pause) is run as this long.
constexpr float kMaxFrameSeconds = 0.1f;

Vec2 windowSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Vec2(float(std::max(w, 1)), float(std::max(h, 1)));
}

} // namespace

int WindowRun::run(Scene& scene, bool followLocale) {
    std::unique_ptr<GlDevice> device;
    std::unique_ptr<Renderer> renderer;
    try {
        device = std::make_unique<GlDevice>(GlDevice::Mode::Window, "Star Prospector",
                                            int(scene.screenSize().x), int(scene.screenSize().y));
        renderer = std::make_unique<Renderer>(device->gl(), scene.assets());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prospector: %s\n", e.what());
        return 1;
    }
    SdlInput sdlInput;
    SdlDevices devices;
    scene.setScreenSize(windowSize(device->window()));
    Uint64 last = SDL_GetPerformanceCounter();
    bool open = true;
    while (open && !scene.quitRequested()) {
        scene.input().beginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) open = false;
            if (event.type == SDL_LOCALECHANGED && followLocale)
                scene.setSystemLanguage(SystemLanguage::current());
            // A phone may end a backgrounded app without another word: save what is pending now.
            if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_TERMINATING)
                scene.prefs().flush();
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                scene.setScreenSize(windowSize(device->window()));
            sdlInput.handle(event, scene.input(), scene.screenSize());
            devices.handle(event, scene.input());
        }
        devices.update(scene.input());
        if (!open) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt =
            std::min(float(double(now - last) / double(SDL_GetPerformanceFrequency())), kMaxFrameSeconds);
        last = now;
        scene.runFrame(std::max(dt, 1e-4f));
        renderer->drawFrame(scene, device->drawableSize());
        device->present();
    }
    scene.prefs().flush();
    return 0;
}
