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
    std::erase_if(touches_, [](const Touch& t) { return isFinished(t.phase); });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vec2(0.0f);
    }
}

void Input::setKey(std::string_view name, bool down) {
    KeyState& key = keyNamed(name);
    if (down && !key.held) key.wentDown = true;
    key.held = down;
}

void Input::setTouch(int fingerId, TouchPhase phase, Vec2 position) {
    Touch* touch = findTouch(fingerId);
    if (phase == TouchPhase::Began) {
        if (fingerId != kMouseTouch) fingerSeen_ = true;
        const Touch started{fingerId, TouchPhase::Began, position, Vec2(0.0f)};
        if (touch != nullptr) {
            *touch = started;
        } else {
            touches_.push_back(started);
        }
        return;
    }
    if (touch == nullptr || isFinished(touch->phase)) return;
    if (touch->phase == TouchPhase::Began && !isFinished(phase)) {
        touch->position = position;
        return;
    }
    touch->deltaPosition += position - touch->position;
    touch->position = position;
    touch->phase = phase;
}

const Input::KeyState* Input::findKey(std::string_view name) const {
    const auto it =
        std::find_if(keys_.begin(), keys_.end(), [name](const KeyState& k) { return k.name == name; });
    return it == keys_.end() ? nullptr : &*it;
}

Input::KeyState& Input::keyNamed(std::string_view name) {
    if (const KeyState* key = findKey(name)) return keys_[static_cast<size_t>(key - keys_.data())];
    return keys_.emplace_back(KeyState{std::string(name), false, false});
}

Touch* Input::findTouch(int fingerId) {
    return const_cast<Touch*>(findTouchByFinger(fingerId));
}
