/*
 * Hands the game's identity to SDL, the class through environment variables and the icon as a
 * surface decoded from PNG; an icon that fails does not stop the run.
 */
#include "engine/app/WindowIdentity.h"

#include <SDL.h>
#include <stb_image.h>

#include <memory>

#include "engine/core/Log.h"

void WindowIdentity::setClass(const std::string& appId) {
    if (appId.empty()) return;
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

void WindowIdentity::setIcon(SDL_Window* window, std::span<const unsigned char> png) {
    if (png.empty()) return;
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        Log::warning(std::string("window icon: cannot decode it (") + stbi_failure_reason() + ")");
        return;
    }
    // The surface borrows the decoded pixels, so it is freed before they go out of scope. Four
    // channels were asked for, hence 32 bits a pixel and width * 4 bytes a row.
    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), width, height, 32,
                                                                    width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::warning(std::string("window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
