#include "engine/gui/Gui.h"

#include <algorithm>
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

void Gui::beginFrame(Vec2 screenSize, std::span<const Vec2> clicks) {
    screenSize_ = screenSize;
    pass_ = 0;
    passesBegun_ = 0;
    clicks_.assign(clicks.begin(), clicks.end());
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
}

void Gui::beginPass(int passIndex) {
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
    if (keys_ == lastKeys_) {
        std::swap(draws_, slots_);
        return;
    }
    callOrder_.resize(calls);
    for (uint32_t call = 0; call < calls; ++call)
        callOrder_[call] = call;
    std::sort(callOrder_.begin(), callOrder_.end(), [this](uint32_t a, uint32_t b) {
        if (keys_[a].pass != keys_[b].pass) return keys_[a].pass < keys_[b].pass;
        if (keys_[a].depth != keys_[b].depth) return keys_[a].depth > keys_[b].depth;
        return a < b;
    });
    for (const uint32_t call : callOrder_)
        draws_.push_back(std::move(slots_[slotOf(call)]));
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
    recordText(GuiDrawKind::Button, r, text, style);
    return takeClick(r);
}

void Gui::drawTexture(const Rect& r, const Texture* texture) {
    if (!texture) return;
    GuiDraw& draw = record(GuiDrawKind::Texture, r);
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
    return draw;
}

void Gui::recordText(GuiDrawKind kind, const Rect& r, std::string_view text, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : kNoStyle;
    GuiDraw& draw = record(kind, r);
    assignIfChanged(draw.text, text);
    assignIfChanged(draw.style, s.name);
    assignIfChanged(draw.font, s.font);
    copyLook(draw, s);
    assignIfChanged(draw.texture, s.normalBackground ? std::string_view(s.normalBackground->name) : "");
}

bool Gui::takeClick(const Rect& r) {
    const auto hit = std::find_if(clicks_.begin(), clicks_.end(), [&r](Vec2 p) { return r.contains(p); });
    if (hit == clicks_.end()) return false;
    clicks_.erase(hit);
    return true;
}
