// The GUI's keyboard and gamepad focus: moves, presses, the forward action, dialogs and going back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"

namespace gui_focus_test {

constexpr Vec2 kFocusScreen{1280, 720};

// A screen of five buttons: a 2 x 2 grid with "Play" (the forward action) at the bottom right and a
// wide "Title" bar over the grid.
//   [        Title         ]
//   [ A ]           [ B ]
//   [ C ]           [Play]
struct Layout {
    const char* name;
    Rect rect;
};
const Layout kButtons[] = {
    {"Title", {100, 0, 1080, 80}}, {"A", {100, 200, 200, 80}},    {"B", {980, 200, 200, 80}},
    {"C", {100, 400, 200, 80}},    {"Play", {980, 400, 200, 80}},
};

class FocusTest : public testing::Test {
protected:
    // One frame with this input; the names of the buttons that fired.
    std::vector<std::string> frame(GuiInput input = {}, const std::function<void(Gui&)>& more = {}) {
        gui.beginFrame(kFocusScreen, input);
        gui.beginPass(0);
        std::vector<std::string> fired;
        for (const Layout& b : kButtons) {
            if (std::string(b.name) == "Play") gui.setDefaultFocus();
            if (gui.button(b.rect, b.name)) fired.push_back(b.name);
        }
        if (more) more(gui);
        gui.endFrame();
        return fired;
    }
    std::vector<std::string> move(FocusMove m) {
        GuiInput input;
        input.move = m;
        return frame(input);
    }
    std::vector<std::string> press() {
        GuiInput input;
        input.activate = true;
        return frame(input);
    }
    // The name of the button drawn with the focus in the last frame ("" for none).
    std::string focused() const {
        std::string name;
        for (const GuiDraw& d : gui.draws())
            if (d.focused) name = d.text;
        return name;
    }

    Gui gui;
};

TEST_F(FocusTest, TheForwardActionHasTheFirstFocusAndKeysPressIt) {
    EXPECT_EQ(press(), std::vector<std::string>{"Play"}) << "a key pressed on the first frame of a screen";
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(frame().empty()) << "a press fires once";
}

TEST_F(FocusTest, MovesGoToTheNearestButtonInTheirDirection) {
    const struct {
        std::vector<FocusMove> moves;
        const char* lands;
    } cases[] = {
        {{FocusMove::Up}, "B"},
        {{FocusMove::Left}, "C"},
        {{FocusMove::Up, FocusMove::Up}, "Title"},
        {{FocusMove::Up, FocusMove::Up, FocusMove::Down}, "A"},
        {{FocusMove::Down}, "Play"}, // nothing below: it stays
        {{FocusMove::Right}, "Play"},
        {{FocusMove::Left, FocusMove::Up, FocusMove::Right}, "B"},
        {{FocusMove::Next}, "Title"}, // drawing order, round
        {{FocusMove::Previous}, "C"},
    };
    for (const auto& c : cases) {
        gui = Gui();
        frame();
        for (const FocusMove m : c.moves)
            move(m);
        EXPECT_EQ(focused(), c.lands) << "after " << c.moves.size() << " moves to " << c.lands;
    }
}

TEST_F(FocusTest, AClickMovesTheFocusAndAPressActsOnTheFocusedButtonOnly) {
    frame();
    const Vec2 onA(150, 240);
    EXPECT_EQ(frame(GuiInput(std::span(&onA, 1))), std::vector<std::string>{"A"});
    EXPECT_EQ(press(), std::vector<std::string>{"A"});
}

// A dialog drawn over the screen: the buttons under it are inactive, its own forward action takes the
// focus, and when it goes the focus is back where it was.
TEST_F(FocusTest, ADialogTakesTheFocusAndGivesItBack) {
    frame();
    move(FocusMove::Up); // B
    const auto dialog = [](Gui& g) {
        g.setDefaultFocus();
        g.button(Rect{500, 300, 200, 60}, "OK");
        g.button(Rect{500, 380, 200, 60}, "Cancel");
    };
    const auto withDialog = [&](GuiInput input) {
        gui.beginFrame(kFocusScreen, input);
        gui.beginPass(0);
        std::vector<std::string> fired;
        gui.beginInactive();
        for (const Layout& b : kButtons)
            if (gui.button(b.rect, b.name)) fired.push_back(b.name);
        gui.endInactive();
        dialog(gui);
        gui.endFrame();
        return fired;
    };
    const Vec2 onB(1000, 240);
    EXPECT_TRUE(withDialog(GuiInput(std::span(&onB, 1))).empty()) << "a click under a dialog";
    EXPECT_EQ(focused(), "OK");
    for (const GuiDraw& d : gui.draws())
        EXPECT_EQ(d.inactive, d.text != "OK" && d.text != "Cancel") << d.text;
    GuiInput down;
    down.move = FocusMove::Down;
    withDialog(down);
    EXPECT_EQ(focused(), "Cancel") << "moves stay in the dialog";
    frame();
    frame();
    EXPECT_EQ(focused(), "B");
}

TEST_F(FocusTest, BackAndClicksOutsideAreTakenOnce) {
    GuiInput input;
    input.back = true;
    const Vec2 beside(640, 600);
    input.clicks = std::span(&beside, 1);
    bool backs[2] = {};
    bool outside[2] = {};
    frame(input, [&](Gui& g) {
        backs[0] = g.takeBack();
        backs[1] = g.takeBack();
        outside[0] = g.takeClickOutside(Rect{500, 300, 200, 200});
        outside[1] = g.takeClickOutside(Rect{500, 300, 200, 200});
    });
    EXPECT_TRUE(backs[0]);
    EXPECT_FALSE(backs[1]);
    EXPECT_TRUE(outside[0]);
    EXPECT_FALSE(outside[1]);
    const Vec2 inside(600, 350);
    frame(GuiInput(std::span(&inside, 1)), [&](Gui& g) {
        EXPECT_FALSE(g.takeClickOutside(Rect{500, 300, 200, 200}));
    });
}

TEST_F(FocusTest, TheFocusShowsOnATouchScreenOnlyOnceKeysAreUsed) {
    gui.setFocusShownBeforeUse(false);
    frame();
    EXPECT_EQ(focused(), "");
    move(FocusMove::Left);
    EXPECT_EQ(focused(), "C");
}

TEST_F(FocusTest, HoverAndPressedLooksFollowThePointer) {
    GuiInput input;
    input.pointer = Vec2(150, 240);
    input.held = Vec2(150, 440);
    frame(input);
    for (const GuiDraw& d : gui.draws()) {
        EXPECT_EQ(d.hovered, d.text == "A") << d.text;
        EXPECT_EQ(d.pressed, d.text == "C") << d.text;
    }
}

// A screen without a forward action (a results screen still counting) has no focus until a move.
TEST(Focus, WithoutAForwardActionNothingIsFocusedUntilAMove) {
    Gui gui;
    const auto draw = [&gui](GuiInput input) {
        gui.beginFrame(kFocusScreen, input);
        gui.beginPass(0);
        const bool fired = gui.button(Rect{0, 0, 100, 50}, "Main");
        gui.endFrame();
        return fired;
    };
    GuiInput press;
    press.activate = true;
    EXPECT_FALSE(draw(press));
    EXPECT_FALSE(gui.focus().has_value());
    GuiInput move;
    move.move = FocusMove::Right;
    draw(move);
    EXPECT_TRUE(draw(press));
}

} // namespace gui_focus_test
