#pragma once
// The window of a desktop: an SDL window with an OpenGL 3.3 core context, SDL_mixer's sound device, and
// the desktop's loop (frames until the window closes or the game quits; asleep while paused; paced to
// the display where presenting does not wait for it). A desktop build compiles it into the module that
// the executable loads when a run opens a window or draws a picture.
#include "engine/app/WindowPlatform.h"

class DesktopWindow : public WindowPlatform {
public:
    std::unique_ptr<Audio> openAudio() const override;
    int runWindow(const WindowLaunch& launch) const override;
    std::unique_ptr<OffscreenPicture> openOffscreen(const AssetLibrary& assets, int width,
                                                    int height) const override;
};
