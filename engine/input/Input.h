#pragma once
// The input state of the current frame, as game scripts read it: keys held and pressed,
// touches with phases, the accelerometer and GUI clicks. A backend (SDL events or an input
// script) feeds it after each beginFrame(). Nothing allocates per frame once the key, touch
// and click lists have grown to their working size.
#include "engine/core/Math.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Pixels, origin bottom left; deltaPosition is the movement since the previous frame.
struct Touch {
    int fingerId;
    TouchPhase phase;
    Vec2 position;
    Vec2 deltaPosition;
};

// One change a backend makes to the input state, as a record: an input script's line, a recording's.
// Only the fields of its kind are meaningful.
struct InputEvent {
    enum class Kind { Key, Touch, Accel, Click, Focus };
    Kind kind = Kind::Key;
    std::string key;
    bool down = false; // a key's; for a Focus event, true when the focus came back
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec3 value{0.0f}; // touch position (x, y), acceleration, or click point (x, y)
};

class Input {
public:
    // Touch 0 is the mouse's left button; fingers on a touch screen are touches 1 and up.
    static constexpr int kMouseTouch = 0;

    Input();

    // Key names as SDL spells them ("Left", "Space", "A", "Escape"), matched exactly.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range for an index outside [0, touchCount()).
    const Touch& getTouch(int index) const;
    // The touch of that finger in the current list; nullptr when there is none.
    const Touch* findTouchByFinger(int fingerId) const;
    // Units of gravity; (0, 0, -1) for a device lying flat, screen up.
    Vec3 acceleration() const { return acceleration_; }
    // GUI clicks of this frame in screen pixels, origin top left.
    std::span<const Vec2> clicks() const { return clicks_; }
    // Whether the acceleration comes from a tilt sensor (a device's or a gamepad's accelerometer, a
    // browser's device motion, a headless run's scripted readings). Without one the reading is only a
    // stand-in, and nothing can be learnt from tilting.
    bool hasTiltSensor() const { return tiltSensor_; }
    // Where the mouse pointer is, in screen pixels with the origin top left, while it is over the
    // window; nothing on touch screens or before it first moves.
    const Vec2* pointer() const { return hasPointer_ ? &pointer_ : nullptr; }
    // How many gamepads are connected.
    int gamepadCount() const { return gamepads_; }
    // A key went down, a touch began or a click came this frame (tilt is no press).
    bool anyPress() const;
    // The program lost the player's attention this frame: its window lost the focus or was minimised,
    // or the app or page went to the background.
    bool focusLost() const { return focusLost_; }
    // A finger has touched the screen at some time in this run (not the mouse).
    bool fingerSeen() const { return fingerSeen_; }

    // Starts a frame: forgets presses and clicks, drops touches that ended or were canceled in
    // the previous frame and marks the others Stationary with no movement.
    void beginFrame();
    void setKey(std::string_view name, bool down);
    // Began appends a touch, or restarts the one with that finger id. Other phases update the
    // touch with that finger id, adding to its movement this frame; they are ignored when there
    // is no such touch or it has already ended. A touch that began this frame stays Began, with
    // no movement, until it ends or the next frame starts.
    void setTouch(int fingerId, TouchPhase phase, Vec2 position);
    void setAcceleration(const Vec3& a);
    void addClick(const Vec2& screenPointTopLeft);
    // Makes the change an event describes, through the setter of its kind.
    void apply(const InputEvent& event);

    // The names of the keys held now, in the order they were first seen.
    std::vector<std::string> heldKeys() const;
    // While set, every change made through the setters above is also appended to `journal` (a
    // recording of the run); nullptr stops that.
    void setJournal(std::vector<InputEvent>* journal) { journal_ = journal; }
    void setFocusLost();
    void setTiltSensor(bool present) { tiltSensor_ = present; }
    void setGamepadCount(int count) { gamepads_ = count; }
    void setPointer(const Vec2& screenPointTopLeft) {
        pointer_ = screenPointTopLeft;
        hasPointer_ = true;
    }
    void clearPointer() { hasPointer_ = false; }

private:
    // Keys stay in the list once seen, so pressing a known key again does not allocate.
    struct KeyState {
        std::string name;
        bool held;
        bool wentDown;
    };

    const KeyState* findKey(std::string_view name) const;
    KeyState& keyNamed(std::string_view name);
    Touch* findTouch(int fingerId);

    std::vector<KeyState> keys_;
    std::vector<Touch> touches_;
    std::vector<Vec2> clicks_;
    Vec3 acceleration_;
    std::vector<InputEvent>* journal_ = nullptr;
    bool tiltSensor_ = false;
    int gamepads_ = 0;
    Vec2 pointer_{0.0f, 0.0f};
    bool hasPointer_ = false;
    bool focusLost_ = false;
    bool fingerSeen_ = false;
};
