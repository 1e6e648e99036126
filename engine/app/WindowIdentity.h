#pragma once
// How the desktop knows the game's window: its class, which docks and task bars match to the desktop
// entry of the same name, and its icon.
#include <span>
#include <string>

struct SDL_Window;

class WindowIdentity {
public:
    // The class of windows made from now on (X11's WM_CLASS, Wayland's app id). Call before the video
    // starts; a class the player set through SDL's variables stays.
    static void setClass(const std::string& appId);
    // The window's icon from a PNG file's bytes; one that cannot be decoded gets a warning.
    static void setIcon(SDL_Window* window, std::span<const unsigned char> png);
};
