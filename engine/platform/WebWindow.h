#pragma once
// The window of a browser's page: SDL's window on the page's canvas with a WebGL 2 context, SDL_mixer's
// sound, and the page's frame loop, which owns the run once it has started. Everything runs on the page's
// one thread; the page reads the game's state through prospector_state_dump() (Module.stateDump()) and
// hears of a lost or restored graphics context and of the game's end (Module.onGraphicsRestored,
// Module.onGameEnded).
#include "engine/app/WindowPlatform.h"

class WebWindow : public WindowPlatform {
public:
    std::unique_ptr<Audio> openAudio() const override;
    int runWindow(const WindowLaunch& launch) const override;
    std::unique_ptr<OffscreenPicture> openOffscreen(const AssetLibrary& assets, int width,
                                                    int height) const override;
};
