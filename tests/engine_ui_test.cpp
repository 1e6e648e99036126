// Derived script classes and their field tables; UI elements in scene data: drawing, pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProbe.h"
#include "TestScene.h"

namespace {

// A base behaviour with a field, a message and a frame step, and a class derived from it that adds a
// field and replaces one of the base's messages.
class BaseProbe : public Script {
    SCRIPT_CLASS(BaseProbe)
public:
    int speed = 1;
    int steps = 0;
    std::vector<std::string> heard;
    static void describe(FieldTable<BaseProbe>& t) {
        t.field("speed", &BaseProbe::speed)
            .readOnly("steps", &BaseProbe::steps)
            .message("OnPing", &BaseProbe::OnPing)
            .message("OnPong", &BaseProbe::OnPong);
    }
    void frameStep() override { steps += speed; }
    void OnPing() { heard.push_back("base ping"); }
    void OnPong() { heard.push_back("base pong"); }
};

class DerivedProbe : public BaseProbe {
    SCRIPT_CLASS(DerivedProbe)
public:
    std::string extra;
    static void describe(FieldTable<DerivedProbe>& t) {
        t.inherit<BaseProbe>().field("extra", &DerivedProbe::extra).message("OnPong", &DerivedProbe::OnPong);
    }
    void OnPong() { heard.push_back("derived pong"); }
};

// Holds a reference to a base-class script, which a derived script satisfies.
class BaseHolder : public Script {
    SCRIPT_CLASS(BaseHolder)
public:
    std::vector<Ref<BaseProbe>> probes;
    std::vector<std::string> heard;
    static void describe(FieldTable<BaseHolder>& t) {
        t.field("probes", &BaseHolder::probes)
            .message("OnPointerDown", &BaseHolder::OnPointerDown)
            .message("OnPointerUp", &BaseHolder::OnPointerUp);
    }
    void OnPointerDown() { heard.push_back("down"); }
    void OnPointerUp() { heard.push_back("up"); }
};

REGISTER_SCRIPT(BaseProbe);
REGISTER_SCRIPT(DerivedProbe);
REGISTER_SCRIPT(BaseHolder);

TEST(ScriptInheritance, ADerivedClassHasItsBasesFieldsMessagesAndFrameStep) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    loadTestScene(*scene, R"({"scene": "s", "objects": [
        {"name": "d", "scripts": [{"type": "DerivedProbe", "speed": 5, "extra": "x"}]},
        {"name": "holder", "scripts": [{"type": "BaseHolder", "probes": ["@d"]}]}]})");
    SceneObject& d = *scene->find("d");
    auto* derived = d.getScript<DerivedProbe>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->speed, 5);
    EXPECT_EQ(derived->extra, "x");

    runFrames(*scene, 2, 0.02f);
    EXPECT_EQ(derived->steps, 10);
    d.sendMessage("OnPing");
    d.sendMessage("OnPong");
    EXPECT_EQ(derived->heard, (std::vector<std::string>{"base ping", "derived pong"}));

    EXPECT_EQ(d.findScript("BaseProbe"), derived);
    EXPECT_TRUE(derived->scriptClass().isA("BaseProbe"));
    EXPECT_FALSE(ScriptRegistry::find("BaseProbe")->isA("DerivedProbe"));
    const auto& probes = scene->find("holder")->getScript<BaseHolder>()->probes;
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].get(), derived);
    // The base's private field is listed once for the derived class, under the base's name.
    int named = 0;
    for (const FieldInfo& f : derived->scriptClass().fields)
        named += f.name == "steps" ? 1 : 0;
    EXPECT_EQ(named, 1);
}

TEST(ScriptInheritance, AReferenceToAnObjectWithoutThatClassIsAReaderError) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    std::string error;
    EXPECT_FALSE(scene->loadSceneText(R"({"scene": "s", "objects": [
        {"name": "p", "scripts": [{"type": "EngineProbe"}]},
        {"name": "holder", "scripts": [{"type": "BaseHolder", "probes": ["@p"]}]}]})",
                                      "bad.json", &error));
    EXPECT_NE(error.find("field \"probes\""), std::string::npos) << error;
    EXPECT_NE(error.find("BaseProbe"), std::string::npos) << error;
}

// Two overlapping controls at the lower left of a 1000 x 500 screen: "ring" (size 0.4 x 0.4 of the
// height, 200 px square centred on (200, 400) from the top left) and "knob" in front of it.
const char* kControls = R"({"scene": "s", "objects": [
    {"name": "ring", "position": [0.2, 0.2, 0], "ui": {"size": [0.4, 0.4], "texture": "hud_gold", "depth": 2},
     "scripts": [{"type": "BaseHolder"}]},
    {"name": "knob", "position": [0.2, 0.2, 0],
     "ui": {"size": [0.2, 0.2], "texture": "hud_life", "pressedTexture": "hud_shot", "depth": 1},
     "uiText": {"text": "GO"}, "scripts": [{"type": "BaseHolder"}]}]})";

class UiElementTest : public testing::Test {
protected:
    void SetUp() override {
        scene = makeTestScene();
        scene->setScreenSize(Vec2(1000, 500));
        loadTestScene(*scene, kControls);
        ring = scene->find("ring")->getScript<BaseHolder>();
        knob = scene->find("knob")->getScript<BaseHolder>();
    }
    void frame(int finger = -1, TouchPhase phase = TouchPhase::Began, Vec2 at = Vec2(0)) {
        scene->input().beginFrame();
        if (finger >= 0) scene->input().setTouch(finger, phase, at);
        scene->runFrame(0.02f);
    }
    std::vector<std::string> textures() const {
        std::vector<std::string> out;
        for (const GuiDraw& d : scene->gui().draws())
            out.push_back(d.texture + (d.text.empty() ? "" : ":" + d.text));
        return out;
    }
    std::unique_ptr<Scene> scene;
    BaseHolder* ring = nullptr;
    BaseHolder* knob = nullptr;
};

TEST_F(UiElementTest, DrawnAtTheirScreenFractionsBehindInDepthOrderWithTheLabelOnTop) {
    frame();
    const auto& draws = scene->gui().draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(textures(), (std::vector<std::string>{"hud_gold", "hud_life", ":GO"}));
    const Rect ringRect = draws[0].rect;
    EXPECT_FLOAT_EQ(ringRect.x, 100);
    EXPECT_FLOAT_EQ(ringRect.y, 300);
    EXPECT_FLOAT_EQ(ringRect.width, 200);
    EXPECT_FLOAT_EQ(ringRect.height, 200);
    EXPECT_FLOAT_EQ(draws[1].rect.x, 150);
    EXPECT_FLOAT_EQ(draws[1].rect.y, 350);

    // Turned to portrait (500 x 1000) the sizes follow the shorter side, the width: the ring stays
    // 200 px across instead of filling the screen.
    scene->setScreenSize(Vec2(500, 1000));
    frame();
    const Rect portrait = scene->gui().draws()[0].rect;
    EXPECT_FLOAT_EQ(portrait.width, 200);
    EXPECT_FLOAT_EQ(portrait.height, 200);
    EXPECT_FLOAT_EQ(portrait.x, 0);
    EXPECT_FLOAT_EQ(portrait.y, 700);
}

TEST_F(UiElementTest, ATouchPressesTheFrontElementUntilItsFingerLifts) {
    // (200, 100) from the bottom left is the centre of both: the knob lies in front.
    frame(3, TouchPhase::Began, Vec2(200, 100));
    EXPECT_EQ(knob->heard, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(ring->heard.empty());
    EXPECT_EQ(textures()[1], "hud_shot");

    // Another finger on the ring's edge presses the ring; moving the first finger off the knob keeps
    // the knob pressed.
    scene->input().beginFrame();
    scene->input().setTouch(3, TouchPhase::Moved, Vec2(900, 400));
    scene->input().setTouch(4, TouchPhase::Began, Vec2(110, 10));
    scene->runFrame(0.02f);
    EXPECT_EQ(ring->heard, (std::vector<std::string>{"down"}));
    EXPECT_EQ(knob->heard, (std::vector<std::string>{"down"}));

    frame(3, TouchPhase::Ended, Vec2(900, 400));
    EXPECT_EQ(knob->heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(textures()[1], "hud_life");
    frame(4, TouchPhase::Canceled, Vec2(110, 10));
    EXPECT_EQ(ring->heard, (std::vector<std::string>{"down", "up"}));

    // A touch outside both presses nothing.
    frame(5, TouchPhase::Began, Vec2(600, 100));
    EXPECT_EQ(knob->heard.size(), 2u);
    EXPECT_EQ(ring->heard.size(), 2u);
}

TEST(UiElementData, BadSizesAndMissingTexturesAreReaderErrors) {
    auto scene = makeTestScene();
    struct Case {
        const char* ui;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"size": [-1, 1]})", "ui.size"},
        {R"({"texture": "no_such_texture"})", "ui.texture"},
        {R"({"pressedTexture": "no_such_texture"})", "ui.pressedTexture"},
        {R"({"style": "no_such_style"})", "ui.style"},
        {R"({"colour": 1})", "ui.colour"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string text =
            std::string(R"({"scene": "s", "objects": [{"name": "b", "ui": )") + c.ui + "}]}";
        EXPECT_FALSE(scene->loadSceneText(text, "ui.json", &error)) << c.ui;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace

// A notice is shown in the player's language, its detail (a path) put in the translated text's "{0}".
// The same text posted again replaces the one still showing, with its new detail.
TEST(SceneNotices, TheDetailTakesItsPlaceInTheTranslatedText) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": []})");
    scene->context().words = [](std::string_view text) {
        return text == "Saved: {0}" ? std::string("Gespeichert: {0}") : std::string(text);
    };
    scene->postNotice("Saved: {0}", "/home/player/first.png");
    scene->runFrame(1.0f / 60.0f);
    scene->postNotice("Nothing to fill in");
    scene->postNotice("Saved: {0}", "/home/player/shot.png");
    scene->runFrame(1.0f / 60.0f);
    std::vector<std::string> labels;
    for (const GuiDraw& d : scene->gui().draws())
        if (d.kind == GuiDrawKind::Label) labels.push_back(d.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Nothing to fill in", "Gespeichert: /home/player/shot.png"}));
}
