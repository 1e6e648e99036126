/*
 * Reduces one frame of keys, pointer and touches to a GuiInput. Back, activate and focus moves
 * exclude one another in that order, so a frame yields at most one of them.
 */
#include "engine/scene/GuiKeys.h"

#include "engine/input/Input.h"

namespace {

struct MoveKeys {
    FocusMove move;
    const char* key;
    const char* stick;
};
constexpr MoveKeys kMoves[] = {
    {FocusMove::Up, "Up", "Gamepad Stick Up"},
    {FocusMove::Down, "Down", "Gamepad Stick Down"},
    {FocusMove::Left, "Left", "Gamepad Stick Left"},
    {FocusMove::Right, "Right", "Gamepad Stick Right"},
};

FocusMove moveOf(const Input& input) {
    // Tab is tested before the table, so it wins over an arrow pressed in the same frame; among
    // the arrows, the earlier row wins.
    if (input.getKeyDown("Tab"))
        return input.getKey("Left Shift") || input.getKey("Right Shift") ? FocusMove::Previous
                                                                         : FocusMove::Next;
    for (const MoveKeys& m : kMoves)
        if (input.getKeyDown(m.key) || input.getKeyDown(m.stick)) return m.move;
    return FocusMove::None;
}

} // namespace

GuiInput guiInputFrom(const Input& input, Vec2 screenSize) {
    GuiInput gui(input.clicks());
    gui.back = input.getKeyDown("Escape") || input.getKeyDown("Gamepad B");
    gui.activate = !gui.back && (input.getKeyDown("Return") || input.getKeyDown("Keypad Enter") ||
                                 input.getKeyDown("Space"));
    gui.move = gui.back || gui.activate ? FocusMove::None : moveOf(input);
    if (const Vec2* const pointer = input.pointer()) gui.pointer = *pointer;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.getTouch(i);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        // Touch y is flipped against the screen height: 700 on a 720-pixel screen becomes 20. Only
        // the first touch still down counts.
        gui.held = Vec2(touch.position.x, screenSize.y - touch.position.y);
        break;
    }
    return gui;
}
