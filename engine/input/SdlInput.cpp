/*
 * Translates one SDL event per call into changes on Input. Mouse and finger events are both
 * reduced to a touch id and a top-left position, then go through press, move and release. These
 * share pressedAt_: press adds an entry, move needs one and release removes it, so a move or
 * release whose id has no press does nothing. Touches are passed on with a bottom-left origin,
 * while clicks and the pointer keep SDL's top-left one.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

namespace {

// How far a press may travel and still count as a click.
constexpr float kClickSlop = 8.0f;

// In a window 600 high, y = 590 from the top becomes 10 from the bottom.
Vec2 bottomLeft(Vec2 topLeft, Vec2 screenSize) {
    return Vec2(topLeft.x, screenSize.y - topLeft.y);
}

// The mask keeps 30 bits so the sum fits an int; adding 1 keeps 0 free for the mouse.
int fingerIndex(SDL_FingerID id) {
    return 1 + int(id & 0x3fffffff);
}

} // namespace

SdlInput::SdlInput() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void SdlInput::press(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize) {
    pressedAt_[fingerId] = topLeft;
    input.setTouch(fingerId, TouchPhase::Began, bottomLeft(topLeft, screenSize));
}

void SdlInput::move(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize) {
    // Mouse motion with no button held ends here: it moves the pointer but no touch.
    if (pressedAt_.count(fingerId) != 0)
        input.setTouch(fingerId, TouchPhase::Moved, bottomLeft(topLeft, screenSize));
}

void SdlInput::release(int fingerId, Vec2 topLeft, Input& input, Vec2 screenSize) {
    const auto it = pressedAt_.find(fingerId);
    if (it == pressedAt_.end()) return;
    // Only the two end points count: from (100, 100) to (106, 104) is about 7.2, a click; to (106,
    // 106) is about 8.5, none.
    if (glm::distance(it->second, topLeft) <= kClickSlop) input.addClick(topLeft);
    pressedAt_.erase(it);
    input.setTouch(fingerId, TouchPhase::Ended, bottomLeft(topLeft, screenSize));
}

void SdlInput::handle(const SDL_Event& event, Input& input, Vec2 screenSize) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat of a held key is dropped, so a key goes down once per press.
        if (event.key.repeat == 0)
            input.setKey(SDL_GetKeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            press(0, Vec2(float(event.button.x), float(event.button.y)), input, screenSize);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            const Vec2 at(float(event.motion.x), float(event.motion.y));
            input.setPointer(at);
            move(0, at, input, screenSize);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.clearPointer();
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            release(0, Vec2(float(event.button.x), float(event.button.y)), input, screenSize);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window: 0.5 of a width of 800 is 400.
        const Vec2 at(event.tfinger.x * screenSize.x, event.tfinger.y * screenSize.y);
        const int id = fingerIndex(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
            press(id, at, input, screenSize);
        else if (event.type == SDL_FINGERMOTION)
            move(id, at, input, screenSize);
        else
            release(id, at, input, screenSize);
        break;
    }
    default:
        break;
    }
}
