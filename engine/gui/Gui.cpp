#include "engine/gui/Gui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// What a text draw without a style looks like.
const GuiStyle kNoStyle;
// The look of a draw without text.
const GuiDraw kPlain;

void assignIfChanged(std::string& to, std::string_view from) {
    if (std::string_view(to) != from) to.assign(from);
}

// The look of a text draw, from a style or, for a draw without text, from kPlain.
template <class Look> void copyLook(GuiDraw& draw, const Look& look) {
    draw.fontSize = look.fontSize;
    draw.alignment = look.alignment;
    draw.textColor = look.textColor;
    std::copy(std::begin(look.padding), std::end(look.padding), std::begin(draw.padding));
    draw.wordWrap = look.wordWrap;
    draw.shrinkToFit = look.shrinkToFit;
}
} // namespace

// Room for a screen's buttons in both frames' lists, which trade places every frame.
// Room for the buttons and records of a busy screen from the start, so a screen that grows (the
// rows of a results screen appearing one by one) grows no list while it runs.
Gui::Gui() {
    constexpr size_t kButtonRoom = 64;
    constexpr size_t kDrawRoom = 256;
    seen_.reserve(kButtonRoom);
    lastSeen_.reserve(kButtonRoom);
    targets_.reserve(kButtonRoom);
    for (std::vector<GuiDraw>* records : {&draws_, &slots_})
        records->reserve(kDrawRoom);
    for (std::vector<DrawKey>* keys : {&keys_, &lastKeys_})
        keys->reserve(kDrawRoom);
    places_.reserve(kDrawRoom);
    callOrder_.reserve(kDrawRoom);
}

void Gui::beginFrame(Vec2 screenSize, const GuiInput& input) {
    screenSize_ = screenSize;
    pass_ = 0;
    passesBegun_ = 0;
    clicks_.assign(input.clicks.begin(), input.clicks.end());
    if (recording_) {
        // The frame before never ended: its records are dropped, and so is the order they would follow.
        slots_.clear();
        places_.clear();
        lastKeys_.clear();
    } else {
        std::swap(draws_, slots_);
    }
    keys_.clear();
    recording_ = true;

    std::swap(lastSeen_, seen_);
    seen_.clear();
    settleFocus();
    if (input.move != FocusMove::None || input.activate || input.back) focusUsed_ = true;
    moveFocus(input.move);
    activate_ = input.activate;
    back_ = input.back;
    pointer_ = input.pointer;
    held_ = input.held;
    nextIsDefault_ = false;
    inactiveDepth_ = 0;
    pointerOnlyDepth_ = 0;
}

void Gui::resetFocus() {
    focus_.reset();
    savedFocus_.reset();
    adoptDefault_ = true;
    seen_.clear();
    lastSeen_.clear();
}

void Gui::setFocusShownBeforeUse(bool shown) {
    focusShownBeforeUse_ = shown;
}

bool Gui::takeBack() {
    return std::exchange(back_, false);
}

bool Gui::takeClickOutside(const Rect& r) {
    const auto hit = std::find_if(clicks_.begin(), clicks_.end(), [&r](Vec2 p) { return !r.contains(p); });
    if (hit == clicks_.end()) return false;
    clicks_.erase(hit);
    return true;
}

const Gui::Seen* Gui::defaultButton() const {
    const auto it = std::find_if(lastSeen_.begin(), lastSeen_.end(),
                                 [](const Seen& b) { return b.active && b.isDefault; });
    return it == lastSeen_.end() ? nullptr : &*it;
}

// The focused button still drawn and active keeps the focus. One drawn inactive (a dialog opened over
// it) hands it to the forward action and gets it back once it is active again and the dialog's buttons
// are gone.
void Gui::settleFocus() {
    if (lastSeen_.empty()) return;
    const auto find = [this](const Rect& r) -> const Seen* {
        const auto it =
            std::find_if(lastSeen_.begin(), lastSeen_.end(), [&r](const Seen& b) { return b.rect == r; });
        return it == lastSeen_.end() ? nullptr : &*it;
    };
    if (focus_) {
        const Seen* const focused = find(*focus_);
        if (focused != nullptr && focused->active) return;
        if (focused != nullptr) savedFocus_ = focus_;
        focus_.reset();
    }
    if (savedFocus_) {
        const Seen* const saved = find(*savedFocus_);
        if (saved != nullptr && saved->active) {
            focus_ = std::exchange(savedFocus_, std::nullopt);
            return;
        }
    }
    if (const Seen* const forward = defaultButton())
        focus_ = forward->rect;
    else
        adoptDefault_ = true;
}

namespace {

Vec2 centreOf(const Rect& r) {
    return Vec2(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
}

// How far apart two spans [a0, a1) and [b0, b1) are; 0 where they overlap.
float spanGap(float a0, float a1, float b0, float b1) {
    return std::max({0.0f, b0 - a1, a0 - b1});
}

// The cost of moving from `from` to `to` in a direction (unit vector along x or y), compared in order:
// whether `to` lies beside the line of `from` (a button in line wins), then the distance ahead of the
// centres plus twice the gap across. Nothing when `to` is not in that direction.
std::optional<std::pair<bool, float>> moveCost(const Rect& from, const Rect& to, Vec2 direction) {
    const Vec2 d = centreOf(to) - centreOf(from);
    const float ahead = direction.x != 0.0f ? d.x * direction.x : d.y * direction.y;
    if (ahead <= 0.0f) return std::nullopt;
    const float across = direction.x != 0.0f ? spanGap(from.y, from.y + from.height, to.y, to.y + to.height)
                                             : spanGap(from.x, from.x + from.width, to.x, to.x + to.width);
    return std::pair(across > 0.0f, ahead + 2.0f * across);
}

Vec2 directionOf(FocusMove move) {
    switch (move) {
    case FocusMove::Up:
        return Vec2(0.0f, -1.0f);
    case FocusMove::Down:
        return Vec2(0.0f, 1.0f);
    case FocusMove::Left:
        return Vec2(-1.0f, 0.0f);
    case FocusMove::Right:
        return Vec2(1.0f, 0.0f);
    default:
        return Vec2(0.0f);
    }
}

} // namespace

// Moves over the active buttons of the last frame (which the frame about to be drawn repeats).
void Gui::moveFocus(FocusMove move) {
    if (move == FocusMove::None) return;
    std::vector<Rect>& targets = targets_;
    targets.clear();
    for (const Seen& b : lastSeen_)
        if (b.active && std::find(targets.begin(), targets.end(), b.rect) == targets.end())
            targets.push_back(b.rect);
    if (targets.empty()) return;
    const auto at = focus_ ? std::find(targets.begin(), targets.end(), *focus_) : targets.end();
    if (at == targets.end()) {
        const Seen* const forward = defaultButton();
        focus_ = forward != nullptr ? forward->rect : targets.front();
        return;
    }
    const auto index = at - targets.begin();
    const auto count = std::ssize(targets);
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        focus_ = targets[size_t((index + (move == FocusMove::Next ? 1 : count - 1)) % count)];
        return;
    }
    const Vec2 direction = directionOf(move);
    const Rect from = *focus_;
    std::optional<std::pair<bool, float>> best;
    for (const Rect& r : targets) {
        const auto cost = moveCost(from, r, direction);
        if (cost && (!best || *cost < *best)) {
            best = cost;
            focus_ = r;
        }
    }
}

void Gui::beginPass(int passIndex) {
    // Counts passes begun rather than testing passIndex, so the first pass gets the clicks
    // whatever its index.
    if (passesBegun_ > 0) clicks_.clear();
    ++passesBegun_;
    pass_ = passIndex;
}

void Gui::setDepth(int depth) {
    depth_ = depth;
}

void Gui::endFrame() {
    if (!recording_) return;
    recording_ = false;
    const uint32_t calls = static_cast<uint32_t>(keys_.size());
    // Equal keys sort equally, and slotOf already put each record in its final place.
    if (keys_ == lastKeys_) {
        std::swap(draws_, slots_);
        return;
    }
    callOrder_.resize(calls);
    for (uint32_t call = 0; call < calls; ++call)
        callOrder_[call] = call;
    // The call number breaks ties because std::sort is not stable. Three calls in one pass with
    // depths 0, 0, 5 give callOrder_ 2, 0, 1 and places_ 1, 2, 0.
    std::sort(callOrder_.begin(), callOrder_.end(), [this](uint32_t a, uint32_t b) {
        if (keys_[a].pass != keys_[b].pass) return keys_[a].pass < keys_[b].pass;
        if (keys_[a].depth != keys_[b].depth) return keys_[a].depth > keys_[b].depth;
        return a < b;
    });
    for (const uint32_t call : callOrder_)
        draws_.push_back(std::move(slots_[slotOf(call)]));
    // Drops the moved-from records and any left over when this frame made fewer calls than the
    // last.
    slots_.clear();
    places_.resize(calls);
    for (uint32_t place = 0; place < calls; ++place)
        places_[callOrder_[place]] = place;
    lastKeys_ = keys_;
}

void Gui::label(const Rect& r, std::string_view text, const GuiStyle* style) {
    recordText(GuiDrawKind::Label, r, text, style);
}

void Gui::box(const Rect& r, std::string_view text, const GuiStyle* style) {
    recordText(GuiDrawKind::Box, r, text, style);
}

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle* style) {
    GuiDraw& draw = recordText(GuiDrawKind::Button, r, text, style);
    const bool pressed = answerButton(draw, r);
    // A style's own pictures for the pressed and hovered looks, where it has them.
    const Texture* const look = style == nullptr ? nullptr
                                : draw.pressed   ? style->activeBackground
                                : draw.hovered   ? style->hoverBackground
                                                 : nullptr;
    if (look != nullptr) assignIfChanged(draw.texture, look->name);
    return pressed;
}

bool Gui::answerButton(GuiDraw& draw, const Rect& r) {
    const bool active = inactiveDepth_ == 0;
    const bool focusable = pointerOnlyDepth_ == 0;
    const bool isDefault = std::exchange(nextIsDefault_, false) && focusable;
    seen_.push_back(Seen{r, active && focusable, isDefault});
    if (active && isDefault && !focus_ && adoptDefault_) {
        focus_ = r;
        adoptDefault_ = false;
    }
    const bool isFocus = focusable && focus_ && *focus_ == r;
    if (isFocus && !active) {
        savedFocus_ = focus_;
        focus_.reset();
        adoptDefault_ = true;
    }
    draw.inactive = !active;
    draw.focused = active && isFocus && (focusShownBeforeUse_ || focusUsed_);
    draw.hovered = active && pointer_ && r.contains(*pointer_);
    draw.pressed = active && held_ && r.contains(*held_);
    if (!active) return false;
    if (takeClick(r)) {
        if (focusable) focus_ = r;
        return true;
    }
    if (isFocus && activate_) {
        activate_ = false;
        return true;
    }
    return false;
}

void Gui::drawTexture(const Rect& r, const Texture* texture) {
    if (!texture) return;
    GuiDraw& draw = record(GuiDrawKind::Texture, r);
    // The slot may have held a text draw last frame, so its strings are emptied.
    draw.text.clear();
    draw.style.clear();
    draw.font.clear();
    copyLook(draw, kPlain);
    assignIfChanged(draw.texture, texture->name);
}

void Gui::repeat(const GuiDraw& earlier) {
    const int pass = std::exchange(pass_, earlier.pass);
    const int depth = std::exchange(depth_, earlier.depth);
    record(earlier.kind, earlier.rect) = earlier;
    pass_ = pass;
    depth_ = depth;
}

GuiDraw& Gui::record(GuiDrawKind kind, const Rect& r) {
    const uint32_t slot = slotOf(static_cast<uint32_t>(keys_.size()));
    keys_.push_back(DrawKey{pass_, depth_});
    GuiDraw& draw = slot < slots_.size() ? slots_[slot] : slots_.emplace_back();
    draw.kind = kind;
    draw.rect = r;
    draw.depth = depth_;
    draw.pass = pass_;
    draw.focused = draw.hovered = draw.pressed = draw.inactive = false;
    return draw;
}

GuiDraw& Gui::recordText(GuiDrawKind kind, const Rect& r, std::string_view text, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : kNoStyle;
    GuiDraw& draw = record(kind, r);
    assignIfChanged(draw.text, text);
    assignIfChanged(draw.style, s.name);
    assignIfChanged(draw.font, s.font);
    copyLook(draw, s);
    assignIfChanged(draw.texture, s.normalBackground ? std::string_view(s.normalBackground->name) : "");
    return draw;
}

bool Gui::takeClick(const Rect& r) {
    const auto hit = std::find_if(clicks_.begin(), clicks_.end(), [&r](Vec2 p) { return r.contains(p); });
    if (hit == clicks_.end()) return false;
    // Removes one click only; a second click in the same rectangle remains for a later button.
    clicks_.erase(hit);
    return true;
}
