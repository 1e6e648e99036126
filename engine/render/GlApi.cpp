/*
 * Looks up each listed function by name through SDL and stores its pointer, collecting the names
 * not found.
 */
#include "engine/render/GlApi.h"

#include <SDL.h>

std::string GlApi::load() {
    std::string missing;
#define PROSPECTOR_GL_LOAD(type, name)                                                                       \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (name == nullptr) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    // With two functions missing the result reads "glFinish, glClear", in list order.
    PROSPECTOR_GL_FUNCTIONS(PROSPECTOR_GL_LOAD)
#undef PROSPECTOR_GL_LOAD
    return missing;
}
