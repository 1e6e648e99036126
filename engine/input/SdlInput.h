#pragma once
// Feeds SDL events into the Input state of a windowed run: keys by SDL's key names, the left mouse
// button as touch 0, touch-screen fingers as touches 1 and up, and a press released within a few pixels
// of where it began as a GUI click.
#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;

class SdlInput {
public:
    // Asks SDL not to turn touches into mouse events (each source is read once).
    SdlInput();

    // `screenSize` is the window's size in the units of mouse coordinates.
    void handle(const SDL_Event& event, Input& input, Vec2 screenSize);

private:
    void press(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize);
    void move(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize);
    void release(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize);

    // Where each pressed finger went down, top-left origin.
    std::map<int, Vec2> pressedAt_;
};
