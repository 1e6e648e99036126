/*
 * Turns an element's screen fractions into a pixel rectangle and tests touches against it.
 */
#include "engine/scene/UiElement.h"

#include <algorithm>

Rect UiElement::screenRect(const Vec3& position, Vec2 screenSize) const {
    const float side = std::min(screenSize.x, screenSize.y);
    const float w = size.x * side;
    const float h = size.y * side;
    const float cx = position.x * screenSize.x;
    // Flips y to a top-left origin: 0.25 on a 400-pixel-high screen gives 300.
    const float cy = (1.0f - position.y) * screenSize.y;
    return Rect{cx - 0.5f * w, cy - 0.5f * h, w, h};
}

bool UiElement::containsTouchPoint(const Vec3& position, Vec2 screenSize, Vec2 pixel) const {
    return screenRect(position, screenSize).contains(Vec2(pixel.x, screenSize.y - pixel.y));
}
