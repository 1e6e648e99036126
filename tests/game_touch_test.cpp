// Touch dispatch: the messages of each phase, the ray to the object under the finger, the per-touch log
// line, and the touch manager that keeps watched indices on their fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/TouchLogic.h"
#include "Assets/Scripts/TouchManager.h"
#include "TestScene.h"

namespace {

// One list shared by the listeners, handed out by reference so that the fixture can empty it. The
// fixture does so before each frame, so a test compares the messages of one frame, in the order
// they arrived.
std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

// The position in this array is the N of Listener::on<N>, so the order must match the bindings in
// listenToAll: on<9> notes "OnTouchMoved3D".
const char* const kMessages[] = {"OnTouchBegan",          "OnTouchMoved",         "OnTouchStayed",
                                 "OnTouchEnded",          "OnTouchBeganAnywhere", "OnTouchMovedAnywhere",
                                 "OnTouchStayedAnywhere", "OnTouchEndedAnywhere", "OnTouchBegan3D",
                                 "OnTouchMoved3D",        "OnTouchStayed3D",      "OnTouchEnded3D"};

// Handles every touch message by noting "object:message:currTouch": a plain script for the 3D target,
// a TouchLogic for the dispatching object.
template <class C> void listenToAll(FieldTable<C>& t) {
    // Handlers get no argument that names the message, so each name is bound to its own instance
    // of on<N>. The word template is needed because C is a dependent type.
    t.message("OnTouchBegan", &C::template on<0>)
        .message("OnTouchMoved", &C::template on<1>)
        .message("OnTouchStayed", &C::template on<2>)
        .message("OnTouchEnded", &C::template on<3>)
        .message("OnTouchBeganAnywhere", &C::template on<4>)
        .message("OnTouchMovedAnywhere", &C::template on<5>)
        .message("OnTouchStayedAnywhere", &C::template on<6>)
        .message("OnTouchEndedAnywhere", &C::template on<7>)
        .message("OnTouchBegan3D", &C::template on<8>)
        .message("OnTouchMoved3D", &C::template on<9>)
        .message("OnTouchStayed3D", &C::template on<10>)
        .message("OnTouchEnded3D", &C::template on<11>);
}

// The base is a parameter so that the same twelve handlers serve a plain Script and a TouchLogic.
template <class Base> class Listener : public Base {
public:
    template <int N> void on() {
        // currTouch is static and read during the call, so the note holds the index being
        // dispatched at that moment, not the finger's id.
        heard().push_back(this->object().name() + ":" + kMessages[N] + ":" +
                          std::to_string(TouchLogic::currTouch));
    }
};

class TouchTarget : public Listener<Script> {
    SCRIPT_CLASS(TouchTarget)
public:
    static void describe(FieldTable<TouchTarget>& t) { listenToAll(t); }
};

class TouchPad : public Listener<TouchLogic> {
    SCRIPT_CLASS(TouchPad)
public:
    static void describe(FieldTable<TouchPad>& t) {
        t.inherit<TouchLogic>();
        listenToAll(t);
    }
};

REGISTER_SCRIPT(TouchTarget);
REGISTER_SCRIPT(TouchPad);

// A camera looking along +z at a rock; the screen centre (640, 360) lies over the rock, (20, 20) over
// empty space.
std::string touchScene(const std::string& padExtra) {
    // padExtra is spliced in between two members of the pad, so it must be empty or end with a
    // comma, or the JSON breaks.
    return R"({"scene": "s", "objects": [
        {"name": "camera", "position": [0, 0, -10], "camera": {"main": true}},
        {"name": "pad", )" +
           padExtra + R"( "scripts": [{"type": "TouchPad"}]},
        {"name": "rock", "collider": {"sphere": 2}, "scripts": [{"type": "TouchTarget"}]}]})";
}

class TouchDispatchTest : public testing::Test {
protected:
    // May be called again within a test to start over with a new scene. The first frame runs
    // without touches, and its log lines are dropped so that they don't count in infoLines.
    void load(const std::string& padExtra = "") {
        heard().clear();
        scene = makeTestScene();
        loadTestScene(*scene, touchScene(padExtra));
        runFrames(*scene, 1, 0.02f);
        Log::clear();
    }
    // One frame with these touch events.
    void frame(std::initializer_list<std::tuple<int, TouchPhase, Vec2>> events) {
        heard().clear();
        Log::clear();
        // The input frame must open before the events are set. A finger that is down and gets no
        // event then reads as stayed, and one that ended in the frame before is gone.
        scene->input().beginFrame();
        for (const auto& [finger, phase, at] : events)
            scene->input().setTouch(finger, phase, at);
        scene->runFrame(0.02f);
    }
    static std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (const LogLine& l : Log::lines())
            if (l.level == LogLevel::Info) out.push_back(l.text);
        return out;
    }
    using Heard = std::vector<std::string>;
    std::unique_ptr<Scene> scene;
};

const Vec2 kEmpty(20, 20);
const Vec2 kOverRock(640, 360);

TEST_F(TouchDispatchTest, NoFingerSendsAndLogsNothing) {
    load(R"("uiText": {"text": "pad"},)");
    frame({});
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(infoLines().empty());
}

TEST_F(TouchDispatchTest, PhasesOverEmptySpaceAndOverAColliderWithAndWithoutALabel) {
    load();
    frame({{1, TouchPhase::Began, kEmpty}});
    // Without a label the pad hears only the Anywhere message. The logged "0" is the touch's
    // index, although the finger's id is 1.
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchBeganAnywhere:0"}));
    EXPECT_EQ(infoLines(), (Heard{"0"}));

    // The ray follows the finger's present position, so the rock hears a move from a touch that
    // began off it.
    frame({{1, TouchPhase::Moved, kOverRock}});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchMovedAnywhere:0", "rock:OnTouchMoved3D:0"}));
    frame({});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchStayedAnywhere:0", "rock:OnTouchStayed3D:0"}));
    frame({{1, TouchPhase::Ended, kOverRock}});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchEndedAnywhere:0", "rock:OnTouchEnded3D:0"}));

    // With a label the pad also hears the plain message, ahead of the Anywhere one, at both
    // positions used here. The rock misses the end because the ray at (20, 20) doesn't hit it.
    load(R"("uiText": {"text": "pad"},)");
    frame({{1, TouchPhase::Began, kOverRock}});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchBegan:0", "pad:OnTouchBeganAnywhere:0", "rock:OnTouchBegan3D:0"}));
    frame({{1, TouchPhase::Ended, kEmpty}});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchEnded:0", "pad:OnTouchEndedAnywhere:0"}));
}

TEST_F(TouchDispatchTest, TwoFingersGoInIndexOrderAndACanceledTouchIsOnlyLogged) {
    load();
    // Indices follow the order in which the fingers came down, not their ids: finger 7 gets 0 and
    // finger 2 gets 1. All messages of one touch go out before those of the next.
    frame({{7, TouchPhase::Began, kOverRock}, {2, TouchPhase::Began, kEmpty}});
    EXPECT_EQ(heard(),
              (Heard{"pad:OnTouchBeganAnywhere:0", "rock:OnTouchBegan3D:0", "pad:OnTouchBeganAnywhere:1"}));
    EXPECT_EQ(infoLines(), (Heard{"0", "1"}));
    EXPECT_EQ(TouchLogic::currTouch, 1);

    // The canceled touch still holds index 0 during this frame, so finger 2 stays at 1 and both
    // indices are logged.
    frame({{7, TouchPhase::Canceled, kOverRock}});
    EXPECT_EQ(heard(), (Heard{"pad:OnTouchStayedAnywhere:1"}));
    EXPECT_EQ(infoLines(), (Heard{"0", "1"}));
    // currTouch keeps its last value when no touch is left.
    frame({{2, TouchPhase::Ended, kEmpty}});
    frame({});
    // The value is 0, not 1, because finger 2 moved down to index 0 once the canceled touch had
    // left.
    EXPECT_EQ(TouchLogic::currTouch, 0);
    EXPECT_TRUE(heard().empty());
}

// Fingers 0, 1 and 2 hold the indices of the same number, and the one at index 1 ends. Only
// watched indices above 1 drop by one: 3 becomes 2, while 1 itself stays. The manager without a
// list takes nothing off a second time.
TEST(TouchManagerTest, AnEndingTouchMovesHigherWatchedIndicesDownIdleOnesIncluded) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": [
        {"name": "camera", "camera": {"main": true}},
        {"name": "a", "scripts": [{"type": "TouchLogic", "touch2Watch": 3}]},
        {"name": "b", "scripts": [{"type": "TouchLogic", "touch2Watch": 1}]},
        {"name": "c", "scripts": [{"type": "TouchLogic"}]},
        {"name": "manager", "scripts": [{"type": "TouchManager", "touches2manage": ["@a", "@b", "@c"]}]},
        {"name": "empty", "scripts": [{"type": "TouchManager"}]}]})");
    runFrames(*scene, 1, 0.02f);
    Input& in = scene->input();
    in.beginFrame();
    for (int finger = 0; finger < 3; ++finger)
        in.setTouch(finger, TouchPhase::Began, Vec2(10.0f * float(finger), 10));
    scene->runFrame(0.02f);
    in.beginFrame();
    in.setTouch(1, TouchPhase::Ended, Vec2(10, 10));
    scene->runFrame(0.02f);
    const auto watched = [&](const char* name) {
        return scene->find(name)->getScript<TouchLogic>()->touch2Watch;
    };
    EXPECT_EQ(watched("a"), 2);
    EXPECT_EQ(watched("b"), 1);
    // This logic sets no touch2Watch in the scene, so it starts from the idle default of 64 and is
    // lowered like the others.
    EXPECT_EQ(watched("c"), 63);
}

} // namespace
