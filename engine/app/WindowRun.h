#pragma once
// The desktop driver of a windowed run: a plain loop that feeds SDL events into the scene's input,
// runs one frame with the measured frame time and draws it, until the window is closed or the game
// quits. The frame itself is the same Scene::runFrame the headless run calls.
class Scene;

class WindowRun {
public:
    // Exit status: 0 when the player closed the window or the game quit, 1 without a GL window.
    // With `followLocale` a change of the device's language reaches the scene at once.
    static int run(Scene& scene, bool followLocale);
};
