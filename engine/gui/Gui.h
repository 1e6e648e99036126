#pragma once
// Immediate-mode GUI. Scripts call label/box/button/drawTexture during GUI passes; every call becomes a
// GuiDraw record. The frame loop brackets the passes with beginFrame/endFrame and then hands draws()
// to the renderer and the state dump.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiDraw.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/Texture.h"

class Gui {
public:
    // Frame-loop side.

    // Starts a frame: clears the draw list and takes the frame's clicks, the screen points (top-left
    // origin) of presses released this frame where they began.
    void beginFrame(Vec2 screenSize, std::span<const Vec2> clicks);
    // Called before every GUI pass of the frame. Clicks are seen by the first pass only.
    void beginPass(int passIndex);
    // The GUI depth of the script about to run its pass; scripts may change it mid-pass.
    void setDepth(int depth);
    // Orders the frame's draws back to front: by pass, then by depth (greater depth behind, lower depth
    // in front), calls of equal depth in call order.
    void endFrame();
    // The draws of the frame last ended, in final order; empty from beginFrame until endFrame.
    const std::vector<GuiDraw>& draws() const { return draws_; }

    // Script side.

    void label(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    void box(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    // Draws a button; true when one of the first pass's clicks lies in r. A click is taken by the first
    // button that contains it, so overlapping buttons never both fire.
    bool button(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    // Stretched over r, alpha-blended. A null texture draws nothing.
    void drawTexture(const Rect& r, const Texture* texture);
    // Draws a record of an earlier frame again as it was, in its own pass and depth; it takes no click.
    void repeat(const GuiDraw& draw);

    int depth() const { return depth_; }
    Vec2 screenSize() const { return screenSize_; }
    int screenWidth() const { return static_cast<int>(screenSize_.x); }
    int screenHeight() const { return static_cast<int>(screenSize_.y); }

private:
    struct DrawKey {
        int pass;
        int depth;
        bool operator==(const DrawKey&) const = default;
    };

    GuiDraw& record(GuiDrawKind kind, const Rect& r);
    void recordText(GuiDrawKind kind, const Rect& r, std::string_view text, const GuiStyle* style);
    bool takeClick(const Rect& r);
    uint32_t slotOf(uint32_t call) const { return call < places_.size() ? places_[call] : call; }

    Vec2 screenSize_{0.0f, 0.0f};
    int pass_ = 0;
    int passesBegun_ = 0;
    int depth_ = 0;
    std::vector<Vec2> clicks_;
    // A frame's GUI is mostly the last one's: each call is recorded into the record it filled last
    // frame, in the place the ordering gave it, so unchanged texts are not copied again, and when the
    // frame's calls come with the same passes and depths as the last frame's, the records already stand
    // in final order and endFrame only hands them over. Nothing here allocates in steady state.
    bool recording_ = false;
    std::vector<GuiDraw> draws_;
    std::vector<GuiDraw> slots_;      // the frame's records while it runs
    std::vector<DrawKey> keys_;       // the frame's calls
    std::vector<DrawKey> lastKeys_;   // the last ended frame's calls
    std::vector<uint32_t> places_;    // per call of the last ended frame: its place in the final order
    std::vector<uint32_t> callOrder_; // endFrame's scratch: calls in final order
};
