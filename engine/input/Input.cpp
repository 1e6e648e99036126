/*
 * Keeps one frame's keys, touches and clicks in small lists and answers game queries from them.
 * beginFrame clears what lasts a single frame, then the setters change the state until the next
 * beginFrame. While a journal is set, the setters for keys, touches, acceleration, clicks and lost
 * focus record their change before the state moves, and apply turns such a record back into the
 * same setter call, so a recording replays under the same rules.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Working sizes of a typical session, so the lists seldom grow during play.
constexpr size_t kReservedKeys = 32;
constexpr size_t kReservedTouches = 10;
constexpr size_t kReservedClicks = 8;

bool isFinished(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
} // namespace

Input::Input() : acceleration_(0.0f, 0.0f, -1.0f) {
    keys_.reserve(kReservedKeys);
    touches_.reserve(kReservedTouches);
    clicks_.reserve(kReservedClicks);
}

bool Input::getKey(std::string_view name) const {
    const KeyState* key = findKey(name);
    return key != nullptr && key->held;
}

bool Input::getKeyDown(std::string_view name) const {
    const KeyState* key = findKey(name);
    return key != nullptr && key->wentDown;
}

const Touch& Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("Input::getTouch: index " + std::to_string(index) + " with " +
                                std::to_string(touchCount()) + " touches");
    }
    return touches_[static_cast<size_t>(index)];
}

const Touch* Input::findTouchByFinger(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::beginFrame() {
    for (KeyState& key : keys_)
        key.wentDown = false;
    clicks_.clear();
    focusLost_ = false;
    // Finished touches stay listed for the frame they end in, so scripts can see the end. They
    // must go before the loop below, which would turn them Stationary and keep them alive.
    std::erase_if(touches_, [](const Touch& t) { return isFinished(t.phase); });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vec2(0.0f);
    }
}

void Input::setKey(std::string_view name, bool down) {
    if (journal_ != nullptr) journal_->push_back(InputEvent{InputEvent::Kind::Key, std::string(name), down});
    KeyState& key = keyNamed(name);
    // Repeated downs of a held key are no new press. A press and release within one frame leaves
    // wentDown true and held false, so getKeyDown still reports a tap that getKey misses.
    if (down && !key.held) key.wentDown = true;
    key.held = down;
}

void Input::setTouch(int fingerId, TouchPhase phase, Vec2 position) {
    if (journal_ != nullptr)
        journal_->push_back(
            InputEvent{InputEvent::Kind::Touch, {}, false, fingerId, phase, Vec3(position, 0.0f)});
    Touch* touch = findTouch(fingerId);
    if (phase == TouchPhase::Began) {
        if (fingerId != kMouseTouch) fingerSeen_ = true;
        const Touch started{fingerId, TouchPhase::Began, position, Vec2(0.0f)};
        // Reusing the entry keeps finger ids unique in the list, which the search by finger relies
        // on.
        if (touch != nullptr) {
            *touch = started;
        } else {
            touches_.push_back(started);
        }
        return;
    }
    if (touch == nullptr || isFinished(touch->phase)) return;
    // Began at (10, 10) then Moved to (14, 10) in one frame stays Began at (14, 10) with no
    // movement, so scripts don't miss the start.
    if (touch->phase == TouchPhase::Began && !isFinished(phase)) {
        touch->position = position;
        return;
    }
    // Several moves in a frame add up: x going 10, 13, 18 gives 8. The old position is needed
    // here, so it is overwritten afterwards.
    touch->deltaPosition += position - touch->position;
    touch->position = position;
    touch->phase = phase;
}

void Input::setAcceleration(const Vec3& a) {
    // Only a changed reading is recorded, so a backend that sets the same one repeatedly does not
    // fill the journal.
    if (journal_ != nullptr && a != acceleration_)
        journal_->push_back(InputEvent{InputEvent::Kind::Accel, {}, false, 0, TouchPhase::Began, a});
    acceleration_ = a;
}

void Input::addClick(const Vec2& screenPointTopLeft) {
    if (journal_ != nullptr)
        journal_->push_back(InputEvent{
            InputEvent::Kind::Click, {}, false, 0, TouchPhase::Began, Vec3(screenPointTopLeft, 0.0f)});
    clicks_.push_back(screenPointTopLeft);
}

void Input::setFocusLost() {
    if (journal_ != nullptr) journal_->push_back(InputEvent{InputEvent::Kind::Focus, {}, false});
    focusLost_ = true;
}

void Input::apply(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key:
        setKey(event.key, event.down);
        break;
    case InputEvent::Kind::Touch:
        setTouch(event.fingerId, event.phase, Vec2(event.value));
        break;
    case InputEvent::Kind::Accel:
        setAcceleration(event.value);
        break;
    case InputEvent::Kind::Click:
        addClick(Vec2(event.value));
        break;
    case InputEvent::Kind::Focus:
        if (!event.down) setFocusLost();
        break;
    }
}

bool Input::anyPress() const {
    const auto began = [](const Touch& t) { return t.phase == TouchPhase::Began; };
    const auto down = [](const KeyState& k) { return k.wentDown; };
    return !clicks_.empty() || std::any_of(touches_.begin(), touches_.end(), began) ||
           std::any_of(keys_.begin(), keys_.end(), down);
}

std::vector<std::string> Input::heldKeys() const {
    std::vector<std::string> held;
    for (const KeyState& key : keys_)
        if (key.held) held.push_back(key.name);
    return held;
}

const Input::KeyState* Input::findKey(std::string_view name) const {
    const auto it =
        std::find_if(keys_.begin(), keys_.end(), [name](const KeyState& k) { return k.name == name; });
    return it == keys_.end() ? nullptr : &*it;
}

Input::KeyState& Input::keyNamed(std::string_view name) {
    // The index turns the const result into a writable element. The reference holds only until a
    // new name grows the list.
    if (const KeyState* key = findKey(name)) return keys_[static_cast<size_t>(key - keys_.data())];
    return keys_.emplace_back(KeyState{std::string(name), false, false});
}

Touch* Input::findTouch(int fingerId) {
    return const_cast<Touch*>(findTouchByFinger(fingerId));
}
