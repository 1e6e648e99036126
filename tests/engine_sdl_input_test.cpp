// SDL events into the Input state: fingers and the mouse through SdlInput, gamepads through SdlDevices
// (a virtual joystick stands in for a real one).
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "GameConfig.h"
#include "MenuFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlDevices.h"
#include "engine/input/SdlInput.h"

namespace {

// Width and height differ, so a mix-up of the two axes would show in the expected pixels.
const Vec2 kInputScreen(1000, 500);

// Feeds made-up SDL events to the handlers. Only SDL's event part is started, so the tests need no
// window.
class SdlEvents : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    // Starts a frame, then feeds every pushed event to the handlers.
    void frame() {
        input.beginFrame();
        pump();
    }
    // The queue is read until it is empty, and devices are updated once after that, when the
    // frame's last event is in. Tests without a gamepad leave devices null and skip that half.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            touches.handle(e, input, kInputScreen);
            if (devices) devices->handle(e, input);
        }
        if (devices) devices->update(input);
    }
    // Positions are fractions of the screen, measured from the top left as SDL does. The event may
    // be a local variable because SDL_PushEvent copies it into the queue.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // SDL keeps motion and button data in different members of one union, so the member filled in
    // has to fit the type. A value of SDL_TOUCH_MOUSEID in `which` marks a mouse event that SDL
    // made from a touch.
    static void mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    Input input;
    SdlInput touches;
    std::unique_ptr<SdlDevices> devices;
};

TEST_F(SdlEvents, FingersBecomeTouchesInPixelsFromTheBottomLeftAndTheListClosesUp) {
    finger(SDL_FINGERDOWN, 40, 0.1f, 0.2f);
    finger(SDL_FINGERDOWN, 41, 0.5f, 0.5f);
    // What SDL would synthesise from the first finger is not a second touch.
    mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 100, 100);
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    const Touch first = input.getTouch(0);
    EXPECT_EQ(first.phase, TouchPhase::Began);
    // 0.1 × 1000 = 100 from the left. 0.2 × 500 = 100 from the top, which is 500 - 100 = 400 from
    // the bottom.
    EXPECT_FLOAT_EQ(first.position.x, 100);
    EXPECT_FLOAT_EQ(first.position.y, 400);
    EXPECT_NE(first.fingerId, input.getTouch(1).fingerId);

    // Two moves within one frame add up to a single change: x from 0.5 to 0.55 is 50 pixels, and y
    // from 0.5 to 0.4 is 50 pixels upwards, hence positive.
    finger(SDL_FINGERMOTION, 41, 0.52f, 0.5f);
    finger(SDL_FINGERMOTION, 41, 0.55f, 0.4f);
    mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 300, 300);
    finger(SDL_FINGERUP, 40, 0.1f, 0.2f);
    frame();
    // A lifted finger stays in the list for the frame it ended in, so the other one is still at
    // index 1.
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    const Touch second = input.getTouch(1);
    EXPECT_EQ(second.phase, TouchPhase::Moved);
    EXPECT_NEAR(second.deltaPosition.x, 50, 1e-3);
    EXPECT_NEAR(second.deltaPosition.y, 50, 1e-3);

    frame();
    ASSERT_EQ(input.touchCount(), 1);
    // The remaining finger moves from index 1 to 0 but keeps its id, so a finger must be followed
    // by its id and not by its place in the list.
    EXPECT_EQ(input.getTouch(0).fingerId, second.fingerId);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(SdlEvents, TheMouseIsTouchZeroAndAShortPressIsAClick) {
    mouse(SDL_MOUSEBUTTONDOWN, 0, 200, 100);
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).position, Vec2(200, 400));
    // The pointer moves by 3 pixels before it is let go, which still counts as a click.
    mouse(SDL_MOUSEMOTION, 0, 203, 100);
    mouse(SDL_MOUSEBUTTONUP, 0, 203, 100);
    frame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    ASSERT_EQ(input.clicks().size(), 1u);
    // Clicks are measured from the top, unlike touches: the same height is y = 100 here and y =
    // 400 in the touch above.
    EXPECT_EQ(input.clicks()[0], Vec2(203, 100));
}

// A virtual gamepad with every standard button and axis, in SDL's own order, meaning what the game's
// map says (or what `map()` gives).
class VirtualGamepad : public SdlEvents {
protected:
    virtual GamepadMap map() const { return gameConfig().gamepad; }
    void SetUp() override {
        SdlEvents::SetUp();
        // The devices exist before the joystick is attached, so they learn of it from the event
        // that frame() delivers, as they would when a pad is plugged in.
        devices = std::make_unique<SdlDevices>(map());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // Sets one bit for each button, from 0 up to the last, to declare them all present.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        desc.name = "test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        // A handle of the test's own, through which the buttons and axes are set.
        joystick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        frame();
        ASSERT_EQ(devices->gamepadCount(), 1u);
    }
    void TearDown() override {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        // The devices have to go before the base class calls SDL_Quit, so that whatever they still
        // hold is released while SDL is running.
        devices.reset();
        SdlEvents::TearDown();
    }
    // The new state waits until SDL next updates its joysticks, which polling for events does, so
    // nothing is seen before the next frame() or step().
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    // Scales -1..1 to SDL's 16-bit range: 1.0 gives 32767 and -0.5 gives -16383, with the fraction
    // cut off.
    void axis(SDL_GameControllerAxis a, float value) {
        SDL_JoystickSetVirtualAxis(joystick, a, Sint16(value * 32767.0f));
    }
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualGamepad, ButtonsAndTriggersAreTheShipsKeys) {
    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "Space"},        {SDL_CONTROLLER_BUTTON_B, "Up"},
        {SDL_CONTROLLER_BUTTON_BACK, "Escape"},    {SDL_CONTROLLER_BUTTON_START, "Pause"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"}};
    for (const Case& c : cases) {
        button(c.button, true);
        frame();
        EXPECT_TRUE(input.getKeyDown(c.key)) << c.key;
        button(c.button, false);
        frame();
        EXPECT_FALSE(input.getKey(c.key)) << c.key;
    }
    // Two inputs on one key: it stays held until both let go.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
    button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    frame();
    EXPECT_TRUE(input.getKey("Space"));
    // "Space" is still held by A, so with "Up" from this trigger two keys are down when the pad is
    // unplugged.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8f);
    frame();
    EXPECT_TRUE(input.getKey("Up"));
    // Unplugging lets every key go.
    SDL_JoystickClose(joystick);
    // Keeps TearDown from closing the same joystick a second time.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0);
    frame();
    EXPECT_EQ(devices->gamepadCount(), 0u);
    EXPECT_FALSE(input.getKey("Space"));
    EXPECT_FALSE(input.getKey("Up"));
}

TEST_F(VirtualGamepad, TheLeftStickIsTheTiltReadingOutsideItsDeadZone) {
    struct Case {
        float stick;
        float tiltX;
    };
    // Full stick gives a tilt of 0.6 and half stick half of that, with the sign kept; y and z stay
    // those of the level device.
    const Case cases[] = {{1.0f, 0.6f}, {-0.5f, -0.3f}};
    for (const Case& c : cases) {
        axis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
        frame();
        EXPECT_NEAR(input.acceleration().x, c.tiltX, 1e-3) << c.stick;
        EXPECT_NEAR(input.acceleration().y, -0.8f, 1e-6) << c.stick;
        EXPECT_NEAR(input.acceleration().z, -0.6f, 1e-6) << c.stick;
    }
    // Let go in one move, inside the dead zone: the held-up device at level, so the ship stops turning.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.05f);
    frame();
    EXPECT_EQ(input.acceleration(), Vec3(0.0f, -0.8f, -0.6f));
    // Unplugged: no source is left and the reading stays as it is.
    input.setAcceleration(Vec3(0, 0, -1));
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0);
    frame();
    EXPECT_EQ(input.acceleration(), Vec3(0, 0, -1));
}

class UnmappedGamepad : public VirtualGamepad {
protected:
    // An empty map; SetUp asks for it through the virtual call, so the rest of the fixture runs
    // unchanged.
    GamepadMap map() const override { return {}; }
};

// The engine gives a gamepad no meaning of its own: without a map its buttons and stick change nothing.
TEST_F(UnmappedGamepad, DoesNothing) {
    button(SDL_CONTROLLER_BUTTON_A, true);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    frame();
    EXPECT_FALSE(input.getKey("Space"));
    // The reading is still the one that Input starts with here, not the level (0, -0.8, -0.6) that
    // a mapped stick gives at rest.
    EXPECT_EQ(input.acceleration(), Vec3(0, 0, -1));
}

// The menus through a gamepad, as a player has one: A presses the focused button, B goes back (it also
// holds "Up" for the ship, which moves no focus), the left stick moves the focus.
TEST_F(VirtualGamepad, WorksTheMenus) {
    auto scene = makeMenuScene();
    for (const auto& [key, value] :
         {std::pair("selectedShip", 1), std::pair("totalGolds", 1000), std::pair("shipNumber", 1),
          std::pair("levelNumber", 1), std::pair("XorY", 1)})
        scene->prefs().setInt(key, value);
    std::string error;
    ASSERT_TRUE(scene->loadSceneNow("entrance", &error)) << error;
    // Does what frame() does, but with the scene's own Input instead of the fixture's, and then
    // runs the scene on it. The events have to go in between beginFrame and runFrame to count for
    // that frame.
    const auto step = [&] {
        scene->input().beginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            devices->handle(e, scene->input());
        devices->update(scene->input());
        scene->runFrame(kMenuDt);
    };
    // Press and release get a frame each, so the menus see the button go down and come up again.
    const auto tap = [&](SDL_GameControllerButton b) {
        button(b, true);
        step();
        button(b, false);
        step();
    };
    step();
    const struct {
        const char* what;
        std::function<void()> act;
        const char* scene;
    } steps[] = {
        {"A on Play Game", [&] { tap(SDL_CONTROLLER_BUTTON_A); }, "shipselect"},
        {"A on Play", [&] { tap(SDL_CONTROLLER_BUTTON_A); }, "sections"},
        {"B", [&] { tap(SDL_CONTROLLER_BUTTON_B); }, "shipselect"},
        {"the stick left, to Main, and A",
         [&] {
             // The stick returns to the middle before A is pressed, so it moves the focus once and
             // is at rest for the next step.
             axis(SDL_CONTROLLER_AXIS_LEFTX, -0.9f);
             step();
             axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
             step();
             tap(SDL_CONTROLLER_BUTTON_A);
         },
         "entrance"},
        {"the d-pad down, to How To Play?, and A",
         [&] {
             tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             tap(SDL_CONTROLLER_BUTTON_A);
         },
         "howto_mobile"},
    };
    // Each step starts in the scene that the one before it reached, so their order matters and one
    // failure usually brings others after it.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(scene->sceneName(), s.scene) << s.what;
    }
}

} // namespace
