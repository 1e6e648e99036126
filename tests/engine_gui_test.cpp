/*
 * Drives Gui without a window and checks the draw records it leaves behind, along with the reading
 * of GuiStyle from JSON. A test feeds clicks to beginFrame, opens a pass, issues draw calls and,
 * where it needs the sorted result, calls endFrame before reading draws(). Clicks are used up as
 * buttons claim them, so the order of the button calls decides which one fires. The style tests go
 * through a fixture that resolves texture names from its own small map.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/gui/Gui.h"

namespace {

constexpr Vec2 kGuiScreen{1280, 720};

// Reduces the records to one string per draw, in drawing order, so a test can compare the whole
// order at once. Texture draws have an empty text, so their texture name stands in for it.
std::vector<std::string> texts(const Gui& gui) {
    std::vector<std::string> out;
    for (const GuiDraw& d : gui.draws())
        out.push_back(d.kind == GuiDrawKind::Texture ? d.texture : d.text);
    return out;
}

// Passes `message` when it contains every one of `parts`.
::testing::AssertionResult containsAll(const std::string& message, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        if (message.find(part) == std::string::npos) {
            return ::testing::AssertionFailure() << "'" << message << "' lacks '" << part << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Covers x from 10 up to but not including 40 and y from 20 up to but not including 60. With
// half-open edges, two rects that share a border never both claim a point on it.
TEST(GuiRect, ContainsLeftAndTopEdgesButNotRightAndBottom) {
    const Rect r{10, 20, 30, 40};
    const struct {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{39.99f, 59.99f}, true}, {{25, 40}, true},      {{40, 30}, false},
        {{20, 60}, false}, {{9.99f, 30}, false},     {{20, 19.99f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    // An empty rect does not contain even its own corner. With width -5 the point x = 8 lies
    // between 5 and 10, so it would count as inside if the edges were swapped into order; it must
    // not.
    EXPECT_FALSE((Rect{10, 20, 0, 0}.contains({10, 20})));
    EXPECT_FALSE((Rect{10, 20, -5, 5}.contains({8, 21})));
}

// In a pass the calls have depths a 0, b 3, c 2, d 0, backdrop 3 and f -1. Sorting from high to
// low and keeping call order among equals gives b, backdrop, c, a, d, f. Pass 1 repeats that after
// the whole of pass 0, although its b is deeper than pass 0's a.
TEST(GuiOrder, ByPassThenLowerDepthInFrontThenCallOrder) {
    Gui gui;
    gui.beginFrame(kGuiScreen, {});
    const Texture backdrop{"backdrop", 4, 4};
    for (int pass = 0; pass < 2; ++pass) {
        gui.beginPass(pass);
        const std::string p = std::to_string(pass);
        gui.setDepth(0);
        gui.label({}, p + "a");
        gui.setDepth(3);
        gui.box({}, p + "b");
        gui.setDepth(2);
        gui.button({}, p + "c");
        gui.setDepth(0);
        gui.label({}, p + "d");
        gui.setDepth(3);
        gui.drawTexture({}, &backdrop);
        gui.setDepth(-1);
        gui.label({}, p + "f");
    }
    gui.endFrame();
    EXPECT_EQ(texts(gui), (std::vector<std::string>{"0b", "backdrop", "0c", "0a", "0d", "0f", "1b",
                                                    "backdrop", "1c", "1a", "1d", "1f"}));
    // Six calls per pass, so the first six records belong to pass 0 and the rest to pass 1.
    for (size_t i = 0; i < gui.draws().size(); ++i) {
        EXPECT_EQ(gui.draws()[i].pass, i < 6 ? 0 : 1) << i;
    }
    EXPECT_EQ(gui.draws()[1].depth, 3);
    EXPECT_EQ(gui.draws()[5].depth, -1);

    // The records last until the next beginFrame, which empties the list before anything is drawn.
    gui.beginFrame(kGuiScreen, {});
    EXPECT_TRUE(gui.draws().empty());
}

TEST(GuiButton, ClickCountsOnlyInsideRect) {
    const Rect r{100, 50, 200, 40};
    const struct {
        Vec2 click;
        bool clicked;
    } cases[] = {
        {{150, 70}, true},  {{100, 50}, true}, {{299.5f, 89.5f}, true}, {{300, 70}, false},
        {{150, 90}, false}, {{99, 70}, false}, {{150, 49}, false},
    };
    Gui gui;
    for (const auto& c : cases) {
        // The span only points at the click in the table, so that element has to stay alive while
        // the frame is being drawn.
        gui.beginFrame(kGuiScreen, std::span(&c.click, 1));
        gui.beginPass(0);
        EXPECT_EQ(gui.button(r, "Main"), c.clicked) << c.click.x << ", " << c.click.y;
    }
}

// The same button is drawn in both passes, as happens when a screen is drawn more than once per
// frame. If the second pass saw the click as well, one click would fire the button twice.
TEST(GuiButton, ClickReachesOnlyTheFirstPassOfItsFrame) {
    const Rect r{0, 0, 100, 100};
    const Vec2 click{50, 50};
    Gui gui;
    gui.beginFrame(kGuiScreen, std::span(&click, 1));
    gui.beginPass(0);
    EXPECT_TRUE(gui.button(r, "Replay"));
    gui.beginPass(1);
    EXPECT_FALSE(gui.button(r, "Replay"));
    gui.endFrame();
    ASSERT_EQ(gui.draws().size(), 2u);
    EXPECT_EQ(gui.draws()[0].kind, GuiDrawKind::Button);
    EXPECT_EQ(gui.draws()[1].pass, 1);

    // The click from the previous frame must not linger: the same button in the first pass of a
    // frame without clicks stays quiet.
    gui.beginFrame(kGuiScreen, {});
    gui.beginPass(0);
    EXPECT_FALSE(gui.button(r, "Replay"));

    // A button first drawn in the second pass never sees the frame's click.
    gui.beginFrame(kGuiScreen, std::span(&click, 1));
    // Pass 0 is opened and left empty. The click is still gone in pass 1, so it is the pass that
    // matters and not whether a button has already taken the click.
    gui.beginPass(0);
    gui.beginPass(1);
    EXPECT_FALSE(gui.button(r, "Late"));
}

TEST(GuiButton, EachClickFiresOneButton) {
    const Rect left{0, 0, 100, 100};
    const Rect right{50, 0, 100, 100};
    const Vec2 overlap{75, 50};
    const Vec2 rightOnly{125, 50};
    Gui gui;

    // The rects overlap from x = 50 to 100 and the click at 75 is inside both. The button called
    // first takes it, which leaves nothing for the second.
    gui.beginFrame(kGuiScreen, std::span(&overlap, 1));
    gui.beginPass(0);
    EXPECT_TRUE(gui.button(left, "left"));
    EXPECT_FALSE(gui.button(right, "right"));

    // The clicks arrive in the opposite order to the buttons. "left" skips the click at 125, which
    // is outside it, and takes the one at 75; "right" then gets the one at 125. With both used up,
    // a third button finds none.
    const Vec2 both[] = {rightOnly, overlap};
    gui.beginFrame(kGuiScreen, std::span<const Vec2>(both));
    gui.beginPass(0);
    EXPECT_TRUE(gui.button(left, "left"));
    EXPECT_TRUE(gui.button(right, "right"));
    EXPECT_FALSE(gui.button(left, "left again"));
}

// One style object is changed between calls, so a record that kept only a pointer to it would show
// the last values for the earlier draws too.
TEST(GuiRecord, TextDrawsCopyTheStyleAsItIsAtTheCall) {
    const Texture panel{"panel", 8, 8};
    GuiStyle style;
    style.name = "endStyle";
    style.fontSize = 13;
    style.normalBackground = &panel;
    Gui gui;
    gui.beginFrame(kGuiScreen, {});
    gui.beginPass(0);
    gui.label({1, 2, 3, 4}, "title", &style);
    style.fontSize = 26;
    style.alignment = TextAnchor::MiddleCenter;
    gui.button({}, "Replay", &style);
    style.fontSize = 13;
    gui.box({}, "row", &style);
    gui.label({}, "plain");
    gui.endFrame();

    const std::vector<GuiDraw>& d = gui.draws();
    // Stops the test on a wrong count, since the indexing below would otherwise read past the end
    // of the vector.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].fontSize, 13);
    EXPECT_EQ(d[0].alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(d[0].rect.height, 4);
    EXPECT_EQ(d[1].fontSize, 26);
    EXPECT_EQ(d[1].alignment, TextAnchor::MiddleCenter);
    // The size went back to 13 before this call but the alignment was not reset, so the record
    // mixes an old value with a newer one.
    EXPECT_EQ(d[2].fontSize, 13);
    EXPECT_EQ(d[2].alignment, TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d[i].style, "endStyle");
        EXPECT_EQ(d[i].texture, "panel");
    }
    // A call without a style leaves the name and texture empty and the size at 0, rather than
    // inheriting from the styled call before it.
    EXPECT_EQ(d[3].style, "");
    EXPECT_EQ(d[3].fontSize, 0);
    EXPECT_EQ(d[3].texture, "");
}

TEST(GuiRecord, NullTextureRecordsAndLogsNothing) {
    Gui gui;
    gui.beginFrame(kGuiScreen, {});
    gui.beginPass(0);
    // The log is shared by the process and other tests may have written to it, so the count is
    // compared with its value before the call instead of with zero.
    const size_t logLines = Log::lines().size();
    gui.drawTexture({0, 0, 10, 10}, nullptr);
    gui.endFrame();
    EXPECT_TRUE(gui.draws().empty());
    EXPECT_EQ(Log::lines().size(), logLines);
}

TEST(GuiRecord, DumpsEveryField) {
    const Texture panel{"panel", 8, 8};
    GuiStyle style;
    style.name = "btn";
    style.fontSize = 21;
    style.alignment = TextAnchor::LowerRight;
    style.normalBackground = &panel;
    Gui gui;
    gui.beginFrame(kGuiScreen, {});
    gui.beginPass(1);
    gui.setDepth(2);
    gui.button({24, 648, 320, 72}, " Main", &style);
    gui.drawTexture({0, 0, 1280, 720}, &panel);
    gui.endFrame();

    // The conversion goes through the JSON support for GuiDraw. Comparing the whole object makes a
    // missing, renamed or additional key fail, including keys whose values were left at their
    // defaults, such as the font and the padding.
    const nlohmann::json j = gui.draws();
    EXPECT_EQ(j[0], nlohmann::json::parse(R"({"kind": "button", "rect": [24, 648, 320, 72], "text": " Main",
        "style": "btn", "font": "default", "fontSize": 21, "alignment": "LowerRight", "textColor": [1, 1, 1, 1],
        "padding": [0, 0, 0, 0], "wordWrap": false, "shrinkToFit": false, "texture": "panel", "depth": 2, "pass": 1})"));
    EXPECT_EQ(j[1]["kind"], "texture");
    EXPECT_EQ(j[1]["texture"], "panel");
    EXPECT_EQ(j[1]["text"], "");
}

// A Gui that runs frame after frame reuses its records and their order; every frame's draws must
// still be what a Gui seeing only that frame records: texts, looks, kinds and order changing between
// frames, fewer and more calls, a frame that never ended.
TEST(GuiRecord, FramesAfterFramesDrawWhatAFreshGuiDraws) {
    const Texture panel{"panel", 8, 8};
    const Texture icon{"icon", 4, 4};
    GuiStyle styled;
    styled.name = "hud";
    styled.font = "NotoSans";
    styled.fontSize = 30;
    styled.alignment = TextAnchor::MiddleCenter;
    styled.padding[2] = 5;
    styled.wordWrap = true;
    styled.normalBackground = &panel;
    struct Call {
        int depth;
        GuiDrawKind kind;
        const char* text; // the texture's name for texture draws
        const GuiStyle* style;
    };
    const Call a{0, GuiDrawKind::Label, "score 10", &styled};
    const Call b{2, GuiDrawKind::Texture, "icon", nullptr};
    const Call c{1, GuiDrawKind::Box, "a text too long to sit inside a string", nullptr};
    const Call d{0, GuiDrawKind::Button, "Main", &styled};
    const std::vector<std::vector<Call>> frames = {
        {a, b, c, d},
        {a, b, c, d},
        {{0, GuiDrawKind::Label, "score 20", nullptr}, b, c, d}, // same order, texts and looks change
        {b, a, c, d},                                            // same keys in another order
        {{2, GuiDrawKind::Label, "x", &styled}, {0, GuiDrawKind::Texture, "panel", nullptr}, c, d},
        {a, c},                // fewer
        {a, c, b, d, d, a, b}, // more
        {},
        {d, a, b, c},
    };
    // Plays one list of calls as a single frame. With `end` false the frame is left open, so the
    // next beginFrame has to cope with records that were never put in order.
    const auto run = [&](Gui& gui, const std::vector<Call>& calls, bool end) {
        gui.beginFrame(kGuiScreen, {});
        gui.beginPass(0);
        for (const Call& call : calls) {
            gui.setDepth(call.depth);
            // The x position follows the depth, so the rects change along with the order and a
            // record that kept an old rect would show up in the comparison.
            const Rect r{float(call.depth), 1, 2, 3};
            switch (call.kind) {
            case GuiDrawKind::Texture:
                // The string_view makes this a comparison of characters; two plain char pointers
                // would be compared by address.
                gui.drawTexture(r, std::string_view(call.text) == "icon" ? &icon : &panel);
                break;
            case GuiDrawKind::Label:
                gui.label(r, call.text, call.style);
                break;
            case GuiDrawKind::Box:
                gui.box(r, call.text, call.style);
                break;
            case GuiDrawKind::Button:
                gui.button(r, call.text, call.style);
                break;
            }
        }
        if (end) gui.endFrame();
    };
    Gui reused;
    for (size_t f = 0; f < frames.size(); ++f) {
        // Four calls are abandoned just before the frame with two, so records left over from the
        // open frame would make that one too long or give it wrong contents.
        if (f == 5) run(reused, frames[3], false); // a frame that never ended
        run(reused, frames[f], true);
        Gui fresh;
        run(fresh, frames[f], true);
        // Comparing as JSON covers every dumped field, and a mismatch prints both lists in
        // readable form.
        EXPECT_EQ(nlohmann::json(reused.draws()), nlohmann::json(fresh.draws())) << "frame " << f;
    }
}

// Reads styles under the fixed name "hud", with a texture lookup that knows just three names. The
// styles point into the fixture's map, so they are valid for as long as the fixture is.
class GuiStyleJson : public ::testing::Test {
protected:
    GuiStyle read(const std::string& text) const {
        return GuiStyle::fromJson("hud", nlohmann::json::parse(text),
                                  [this](std::string_view name) -> const Texture* {
                                      // The map compares plain std::string keys and cannot search
                                      // by string_view, so the name is copied. A null result tells
                                      // the reader that the texture is unknown, which it reports
                                      // as an error.
                                      const auto it = textures.find(std::string(name));
                                      return it == textures.end() ? nullptr : &it->second;
                                  });
    }

    const std::map<std::string, Texture> textures{
        {"up", {"up", 4, 4}}, {"over", {"over", 4, 4}}, {"down", {"down", 4, 4}}};
};

TEST_F(GuiStyleJson, ReadsEveryKey) {
    const GuiStyle s = read(R"({"font": "NotoSans", "fontSize": 24, "alignment": "MiddleRight",
        "textColor": [0.5, 0.25, 0, 1], "normal": "up", "hover": "over", "active": "down",
        "padding": [1, 2, 3, 4], "wordWrap": true, "shrinkToFit": true})");
    EXPECT_EQ(s.name, "hud");
    EXPECT_EQ(s.font, "NotoSans");
    EXPECT_EQ(s.fontSize, 24);
    EXPECT_EQ(s.alignment, TextAnchor::MiddleRight);
    EXPECT_FLOAT_EQ(s.textColor.r, 0.5f);
    EXPECT_FLOAT_EQ(s.textColor.g, 0.25f);
    EXPECT_FLOAT_EQ(s.textColor.b, 0.0f);
    EXPECT_FLOAT_EQ(s.textColor.a, 1.0f);
    // Compares addresses, not contents: the style must refer to the very texture the lookup
    // returned, not to a copy of it.
    EXPECT_EQ(s.normalBackground, &textures.at("up"));
    EXPECT_EQ(s.hoverBackground, &textures.at("over"));
    EXPECT_EQ(s.activeBackground, &textures.at("down"));
    EXPECT_EQ(std::vector<int>(std::begin(s.padding), std::end(s.padding)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(s.wordWrap);
    EXPECT_TRUE(s.shrinkToFit);

    // Keys are optional, and an empty object gives the default font, size 0 and no background.
    const GuiStyle empty = read("{}");
    EXPECT_EQ(empty.font, GuiStyle::kDefaultFont);
    EXPECT_EQ(empty.fontSize, 0);
    EXPECT_EQ(empty.normalBackground, nullptr);
}

// The rows list fragments instead of whole messages, so the wording in between may change as long
// as the key, the expected form and the offending value remain. Key names are case-sensitive:
// "fontsize" is rejected and the message has to mention "fontSize".
TEST_F(GuiStyleJson, ErrorsNameTheKeyAndWhatWasExpectedAndFound) {
    const struct {
        const char* json;
        std::vector<std::string> parts;
    } cases[] = {
        {R"({"fontsize": 24})", {"unknown key 'fontsize'", "fontSize"}},
        {R"({"fontSize": "24"})", {"'fontSize'", "non-negative integer", "found string \"24\""}},
        {R"({"fontSize": 24.5})", {"'fontSize'", "non-negative integer", "24.5"}},
        {R"({"fontSize": -1})", {"'fontSize'", "non-negative integer", "-1"}},
        {R"({"font": null})", {"'font'", "a string", "null"}},
        {R"({"alignment": "Center"})", {"'alignment'", "MiddleCenter", "\"Center\""}},
        {R"({"textColor": [1, 1, 1]})", {"'textColor'", "4 numbers", "[1,1,1]"}},
        {R"({"textColor": [255, 0, 0, 1]})", {"'textColor'", "from 0 to 1", "255"}},
        {R"({"normal": "missing"})", {"'normal'", "unknown texture 'missing'"}},
        {R"({"hover": 3})", {"'hover'", "a string", "number"}},
        {R"({"padding": [1, 2, 3]})", {"'padding'", "4 non-negative integers"}},
        {R"({"padding": [1, 2, 3, "4"]})", {"'padding'", "4 non-negative integers"}},
        {R"({"wordWrap": 1})", {"'wordWrap'", "true or false", "number"}},
        {R"([24])", {"expected an object", "array"}},
    };
    for (const auto& c : cases) {
        try {
            // Exceptions of the JSON library do not derive from std::runtime_error, so one that
            // escaped from the reader untranslated would miss the handler and fail the test.
            read(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(containsAll(e.what(), c.parts)) << c.json;
            EXPECT_TRUE(containsAll(e.what(), {"style 'hud'"})) << c.json;
        }
    }
}
