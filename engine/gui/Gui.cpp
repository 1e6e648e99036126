#include "engine/gui/Gui.h"

#include <algorithm>
#include <utility>

namespace {
// What a text draw without a style looks like.
const GuiStyle kNoStyle;
} // namespace

void Gui::beginFrame(Vec2 screenSize, std::span<const Vec2> clicks) {
    screenSize_ = screenSize;
    pass_ = 0;
    passesBegun_ = 0;
    clicks_.assign(clicks.begin(), clicks.end());
    draws_.clear();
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
    keys_.clear();
    for (size_t i = 0; i < draws_.size(); ++i) {
        keys_.push_back(DrawKey{draws_[i].pass, draws_[i].depth, static_cast<int>(i)});
    }
    std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
    ordered_.clear();
    for (const DrawKey& key : keys_)
        ordered_.push_back(std::move(draws_[key.index]));
    std::swap(draws_, ordered_);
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
    record(GuiDrawKind::Texture, r).texture = texture->name;
}

GuiDraw& Gui::record(GuiDrawKind kind, const Rect& r) {
    GuiDraw& draw = draws_.emplace_back();
    draw.kind = kind;
    draw.rect = r;
    draw.depth = depth_;
    draw.pass = pass_;
    return draw;
}

void Gui::recordText(GuiDrawKind kind, const Rect& r, std::string_view text, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : kNoStyle;
    GuiDraw& draw = record(kind, r);
    draw.text = text;
    draw.style = s.name;
    draw.font = s.font;
    draw.fontSize = s.fontSize;
    draw.alignment = s.alignment;
    draw.textColor = s.textColor;
    std::copy(std::begin(s.padding), std::end(s.padding), std::begin(draw.padding));
    draw.wordWrap = s.wordWrap;
    draw.shrinkToFit = s.shrinkToFit;
    if (s.normalBackground) draw.texture = s.normalBackground->name;
}

bool Gui::takeClick(const Rect& r) {
    const auto hit = std::find_if(clicks_.begin(), clicks_.end(), [&r](Vec2 p) { return r.contains(p); });
    if (hit == clicks_.end()) return false;
    clicks_.erase(hit);
    return true;
}
