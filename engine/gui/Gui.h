#pragma once
// Immediate-mode GUI. Scripts call label/box/button/drawTexture during GUI passes; every call becomes a
// GuiDraw record. The frame loop brackets the passes with beginFrame/endFrame and then hands draws()
// to the renderer and the state dump.
#include <optional>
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
    Gui();
    // Frame-loop side.

    // Starts a frame: clears the draw list and takes what the player did: clicks (presses released where
    // they began), focus moves, presses of the focused button, going back and the pointer.
    void beginFrame(Vec2 screenSize, const GuiInput& input);
    // A new screen: nothing has the focus, and the first button marked by setDefaultFocus takes it.
    void resetFocus();
    // Whether the focus is drawn before the player first moves it or presses a button with keys or a
    // gamepad. Shown from the start on desktops; hidden until used where the screen is touched.
    void setFocusShownBeforeUse(bool shown);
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

    // Focus. One button at a time has the keyboard and gamepad focus: arrow keys, the d-pad and the
    // left stick move it to the nearest button in their direction, Tab to the next one in drawing order,
    // and Return, Space or gamepad A press it (button() returns true). A button is known by its rect:
    // the focus stays on the button drawn at the same rect frame after frame.

    // The next button is the screen's forward action: it takes the focus whenever no button has it (a
    // new screen, or the focused button gone or made inactive).
    void setDefaultFocus() { nextIsDefault_ = true; }
    // Buttons drawn between these are inactive (the screen under a dialog): drawn as such, they take
    // no click, no focus and no key press. They nest.
    void beginInactive() { ++inactiveDepth_; }
    void endInactive() { inactiveDepth_ = inactiveDepth_ > 0 ? inactiveDepth_ - 1 : 0; }
    // Buttons drawn between these are for the pointer only (a touch control over a level, whose keys
    // steer and fire): they take clicks, but never the focus nor a key press. They nest.
    void beginPointerOnly() { ++pointerOnlyDepth_; }
    void endPointerOnly() { pointerOnlyDepth_ = pointerOnlyDepth_ > 0 ? pointerOnlyDepth_ - 1 : 0; }
    // True once per frame, to the first caller, when the player asked to go back (Escape, gamepad B).
    bool takeBack();
    // True when a click of this frame that no button took lies outside r (a tap beside a dialog); the
    // click is taken. Call it after the buttons that may take the click, in the first pass.
    bool takeClickOutside(const Rect& r);
    // The rect of the focused button, if any (for tests and tools).
    const std::optional<Rect>& focus() const { return focus_; }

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

    // A button as a frame drew it: what the focus moves over.
    struct Seen {
        Rect rect;
        bool active; // may hold the focus: not under a dialog, not for the pointer only
        bool isDefault;
    };

    GuiDraw& record(GuiDrawKind kind, const Rect& r);
    // Where the focus stands at the start of a frame, from the buttons of the frame before.
    void settleFocus();
    void moveFocus(FocusMove move);
    // The button the focus falls back on: the forward action, or nothing.
    const Seen* defaultButton() const;
    // The frame's look and answer of a button.
    bool answerButton(GuiDraw& draw, const Rect& r);
    GuiDraw& recordText(GuiDrawKind kind, const Rect& r, std::string_view text, const GuiStyle* style);
    bool takeClick(const Rect& r);
    uint32_t slotOf(uint32_t call) const { return call < places_.size() ? places_[call] : call; }

    Vec2 screenSize_{0.0f, 0.0f};
    int pass_ = 0;
    int passesBegun_ = 0;
    int depth_ = 0;
    std::vector<Vec2> clicks_;
    // Focus and the button looks (a button is known by its rect).
    std::optional<Rect> focus_;
    std::optional<Rect> savedFocus_; // the focus of the screen under a dialog, back when it closes
    bool adoptDefault_ = true;       // the next forward action drawn takes the focus
    bool nextIsDefault_ = false;
    int inactiveDepth_ = 0;
    int pointerOnlyDepth_ = 0;
    bool focusShownBeforeUse_ = true;
    bool focusUsed_ = false;
    bool activate_ = false;
    bool back_ = false;
    std::optional<Vec2> pointer_;
    std::optional<Vec2> held_;
    std::vector<Seen> seen_;     // this frame's buttons
    std::vector<Seen> lastSeen_; // the last frame's
    std::vector<Rect> targets_;  // moveFocus's scratch: the buttons the focus may move to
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
