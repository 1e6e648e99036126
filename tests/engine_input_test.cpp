/*
 * Checks the per-frame input state and the scripts that replay events into it. Input collects
 * keys, touches, clicks and acceleration through its setters, and beginFrame marks the frame
 * boundary: it drops clicks and key-down flags, settles touch phases and removes finished touches.
 * InputScript parses lines of JSON into events, and apply passes those of one frame number to the
 * same setters. Callers therefore run beginFrame first and apply second; the other way round would
 * wipe what had just been applied.
 */
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Parses text as if it came from a file called "moves.jsonl", the name that error messages then
// start with.
InputScript scriptOf(const std::string& text) {
    std::istringstream in(text);
    return InputScript::parse(in, "moves.jsonl");
}

// Returns the message of the parse error. For a script that parses it returns a text that matches
// no expected message, so the comparison in the caller fails.
std::string parseError(const std::string& text) {
    try {
        scriptOf(text);
    } catch (const InputScriptError& e) {
        return e.what();
    }
    return "(no error)";
}

// Checks one touch by its index in the list, which is separate from its finger id. The index goes
// into the trace because several touches are checked in a row and a bare mismatch would not tell
// which one it was.
void expectTouch(const Input& input, int index, int fingerId, TouchPhase phase, Vec2 position, Vec2 delta) {
    SCOPED_TRACE("touch " + std::to_string(index));
    const Touch& touch = input.getTouch(index);
    EXPECT_EQ(touch.fingerId, fingerId);
    EXPECT_EQ(touch.phase, phase);
    EXPECT_EQ(touch.position, position);
    EXPECT_EQ(touch.deltaPosition, delta);
}

} // namespace

TEST(InputKeys, HeldUntilReleasedAndDownOnlyInTheFirstFrame) {
    Input input;
    // Works without a beginFrame before it: a new Input can take events for its first frame
    // straight away.
    input.setKey("Space", true);
    EXPECT_TRUE(input.getKey("Space"));
    EXPECT_TRUE(input.getKeyDown("Space"));

    input.beginFrame();
    input.setKey("Space", true); // key repeat while held
    EXPECT_TRUE(input.getKey("Space"));
    EXPECT_FALSE(input.getKeyDown("Space"));

    input.beginFrame();
    input.setKey("Space", false);
    EXPECT_FALSE(input.getKey("Space"));
    EXPECT_FALSE(input.getKeyDown("Space"));

    // After a release the next press counts as new, so the down flag is set again.
    input.beginFrame();
    input.setKey("Space", true);
    EXPECT_TRUE(input.getKeyDown("Space"));
}

TEST(InputKeys, NamesMatchExactlyAndKeysAreIndependent) {
    Input input;
    input.setKey("Left", true);
    input.setKey("A", true);
    // The release ends the hold but leaves the down flag until the next beginFrame. Without that,
    // a quick tap between two frames would be lost to code that asks for getKeyDown.
    input.setKey("A", false); // tapped within one frame
    EXPECT_TRUE(input.getKey("Left"));
    EXPECT_FALSE(input.getKey("left"));
    EXPECT_FALSE(input.getKey("Lef"));
    EXPECT_FALSE(input.getKey("Left "));
    EXPECT_FALSE(input.getKey("A"));
    EXPECT_TRUE(input.getKeyDown("A"));
    EXPECT_FALSE(input.getKey("Escape"));
    EXPECT_FALSE(input.getKeyDown("Escape"));
}

TEST(InputTouches, PhasesDeltasAndRemovalAcrossFrames) {
    Input input;
    input.setTouch(4, TouchPhase::Began, Vec2(10, 20));
    // An assertion instead of an expectation, because getTouch throws when the index is out of
    // range.
    ASSERT_EQ(input.touchCount(), 1);
    expectTouch(input, 0, 4, TouchPhase::Began, Vec2(10, 20), Vec2(0, 0));

    input.beginFrame();
    // Finger 4 gets no event in this frame; beginFrame alone turns its phase from Began to
    // Stationary. The new finger is added at the end, so index 0 still means finger 4.
    input.setTouch(7, TouchPhase::Began, Vec2(300, 40));
    ASSERT_EQ(input.touchCount(), 2);
    expectTouch(input, 0, 4, TouchPhase::Stationary, Vec2(10, 20), Vec2(0, 0));
    expectTouch(input, 1, 7, TouchPhase::Began, Vec2(300, 40), Vec2(0, 0));

    input.beginFrame();
    // The delta is measured from where the finger stood at the start of the frame, (10, 20), so
    // ending at (18, 30) gives (8, 10). Counting just the last event would give (3, 3).
    input.setTouch(4, TouchPhase::Moved, Vec2(15, 27));
    input.setTouch(4, TouchPhase::Moved, Vec2(18, 30)); // two motion events in one frame add up
    expectTouch(input, 0, 4, TouchPhase::Moved, Vec2(18, 30), Vec2(8, 10));
    expectTouch(input, 1, 7, TouchPhase::Stationary, Vec2(300, 40), Vec2(0, 0));

    input.beginFrame();
    // The base for the delta moved to (18, 30) with the new frame, so ending at (20, 30) gives (2,
    // 0): the final event can carry movement too.
    input.setTouch(4, TouchPhase::Ended, Vec2(20, 30));
    input.setTouch(7, TouchPhase::Canceled, Vec2(300, 40));
    // Ended and canceled touches stay in the list for the rest of this frame, so that readers can
    // see them finish. The next beginFrame removes them.
    ASSERT_EQ(input.touchCount(), 2);
    expectTouch(input, 0, 4, TouchPhase::Ended, Vec2(20, 30), Vec2(2, 0));
    expectTouch(input, 1, 7, TouchPhase::Canceled, Vec2(300, 40), Vec2(0, 0));

    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

// Taking the middle finger out must close the gap without swapping the last one into its place;
// fingers 0 and 2 keep their relative order.
TEST(InputTouches, RemovalKeepsTheOrderOfTheOthers) {
    Input input;
    for (int finger = 0; finger < 3; ++finger)
        input.setTouch(finger, TouchPhase::Began, Vec2(finger, 0));
    input.beginFrame();
    input.setTouch(1, TouchPhase::Ended, Vec2(1, 0));
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(1).fingerId, 2);
}

TEST(InputTouches, SameFrameSequencesAndStrayEvents) {
    Input input;
    // A touch that begins and moves in one frame is still reported as beginning.
    input.setTouch(0, TouchPhase::Began, Vec2(5, 5));
    // The position moves on to (9, 6) but the phase stays Began and the delta zero, so code that
    // waits for Began cannot miss a touch that moves at once.
    input.setTouch(0, TouchPhase::Moved, Vec2(9, 6));
    expectTouch(input, 0, 0, TouchPhase::Began, Vec2(9, 6), Vec2(0, 0));

    // Events for unknown fingers, or after a touch ended, change nothing.
    input.setTouch(3, TouchPhase::Moved, Vec2(1, 1));
    input.beginFrame();
    input.setTouch(0, TouchPhase::Ended, Vec2(9, 6));
    // The finger has already ended in this frame, so the move must neither revive it nor change
    // its final position.
    input.setTouch(0, TouchPhase::Moved, Vec2(50, 50));
    ASSERT_EQ(input.touchCount(), 1);
    expectTouch(input, 0, 0, TouchPhase::Ended, Vec2(9, 6), Vec2(0, 0));
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

// The valid range is 0 up to touchCount() - 1, so an empty list rejects even index 0, and a
// negative index throws as well.
TEST(InputTouches, BadIndexThrows) {
    Input input;
    EXPECT_THROW(input.getTouch(0), std::out_of_range);
    input.setTouch(2, TouchPhase::Began, Vec2(1, 1));
    EXPECT_NO_THROW(input.getTouch(0));
    EXPECT_THROW(input.getTouch(1), std::out_of_range);
    EXPECT_THROW(input.getTouch(-1), std::out_of_range);
}

// Acceleration is a state that holds until it is set again, starting at (0, 0, -1), while clicks
// are events of a single frame and keep the order in which they arrived.
TEST(InputState, AccelerationPersistsAndClicksLastOneFrame) {
    Input input;
    EXPECT_EQ(input.acceleration(), Vec3(0, 0, -1));
    EXPECT_TRUE(input.clicks().empty());

    input.setAcceleration(Vec3(0.3f, 0, -0.9f));
    input.addClick(Vec2(640, 360));
    input.addClick(Vec2(10, 20));
    ASSERT_EQ(input.clicks().size(), 2u);
    EXPECT_EQ(input.clicks()[0], Vec2(640, 360));
    EXPECT_EQ(input.clicks()[1], Vec2(10, 20));

    input.beginFrame();
    EXPECT_EQ(input.acceleration(), Vec3(0.3f, 0, -0.9f));
    EXPECT_TRUE(input.clicks().empty());
}

TEST(InputScripts, KeyHeldAcrossFramesAndDownOnlyInItsFirstFrame) {
    // The release comes first in the text although its frame is later, so replay has to go by
    // frame number. The blank line between the events is skipped.
    const InputScript script = scriptOf("{\"frame\": 5, \"key\": \"Space\", \"down\": false}\n"
                                        "\n"
                                        "{\"frame\": 2, \"key\": \"Space\", \"down\": true}\n");
    Input input;
    // The press in frame 2 and the release in frame 5 leave the key held in frames 2, 3 and 4; in
    // the frame of the release it already counts as up.
    const bool held[] = {false, false, true, true, true, false, false};
    const bool down[] = {false, false, true, false, false, false, false};
    for (int frame = 0; frame < 7; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        input.beginFrame();
        script.apply(frame, input);
        EXPECT_EQ(input.getKey("Space"), held[frame]);
        EXPECT_EQ(input.getKeyDown("Space"), down[frame]);
    }
}

TEST(InputScripts, EventsOfAFrameApplyInFileOrder) {
    // Out of frame order in the file; within frame 1: up after down is a tap, and clicks keep their order.
    const InputScript script = scriptOf(R"({"frame": 3, "click": [1, 1]}
{"frame": 1, "key": "A", "down": true}
{"frame": 1, "click": [640, 360]}
{"frame": 1, "key": "A", "down": false}
{"frame": 1, "click": [2, 3]}
)");
    Input input;
    // Frame 3 is first in the text but must not leak into frame 1. Within frame 1 the order of the
    // lines counts: with the release before the press, the key would end up held.
    script.apply(1, input);
    EXPECT_TRUE(input.getKeyDown("A"));
    EXPECT_FALSE(input.getKey("A"));
    ASSERT_EQ(input.clicks().size(), 2u);
    EXPECT_EQ(input.clicks()[0], Vec2(640, 360));
    EXPECT_EQ(input.clicks()[1], Vec2(2, 3));

    input.beginFrame();
    // A frame number with no events is valid and changes nothing.
    script.apply(2, input);
    EXPECT_TRUE(input.clicks().empty());
    input.beginFrame();
    script.apply(3, input);
    ASSERT_EQ(input.clicks().size(), 1u);
    EXPECT_EQ(input.clicks()[0], Vec2(1, 1));
}

TEST(InputScripts, TouchPhasesAndAccelerationAcrossFrames) {
    const InputScript script = scriptOf(R"({"frame": 0, "touch": 0, "phase": "began", "x": 200, "y": 100}
{"frame": 2, "touch": 0, "phase": "moved", "x": 210.5, "y": 90}
{"frame": 3, "touch": 0, "phase": "stationary", "x": 210.5, "y": 90}
{"frame": 4, "touch": 0, "phase": "ended", "x": 215, "y": 90}
{"frame": 1, "accel": [0.3, 0, -0.9]}
)");
    Input input;
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                 TouchPhase::Stationary, TouchPhase::Ended};
    // Frame 1 has no touch event, so the finger rests. The move from (200, 100) to (210.5, 90)
    // gives (10.5, -10), and the end at x = 215 adds 4.5. These values are exact in a float, so
    // comparing them for equality works.
    const Vec2 deltas[] = {Vec2(0, 0), Vec2(0, 0), Vec2(10.5f, -10), Vec2(0, 0), Vec2(4.5f, 0)};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        input.beginFrame();
        script.apply(frame, input);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, phases[frame]);
        EXPECT_EQ(input.getTouch(0).deltaPosition, deltas[frame]);
    }
    // Still readable after the loop, because no beginFrame has followed the frame in which the
    // touch ended.
    EXPECT_EQ(input.getTouch(0).position, Vec2(215, 90));
    EXPECT_EQ(input.acceleration(), Vec3(0.3f, 0, -0.9f));
    input.beginFrame();
    script.apply(5, input);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputScripts, ErrorsNameTheSourceAndLine) {
    struct Case {
        std::string line;
        const char* problem;
    };
    // A missing field gives the same message as one of the wrong type. Frame 2147483648 is one
    // more than a 32-bit int can hold. 1e39 fits a double but not a float, whose limit is about
    // 3.4e38, so it is refused with the field's own message; 1e400 does not even fit a double and
    // gets a different one. The last row nests 5000 arrays, and the depth limit has to speak up
    // before the unknown field "deep" does.
    const Case cases[] = {
        {R"({"frame": 1, "key": "A", "down": "yes"})", R"(expected "down" to be true or false)"},
        {R"({"frame": 1, "key": "A"})", R"(expected "down" to be true or false)"},
        {R"({"frame": 1, "key": "", "down": true})", R"(expected "key" to be a non-empty string)"},
        {R"({"frame": 1, "key": 32, "down": true})", R"(expected "key" to be a non-empty string)"},
        {R"({"key": "A", "down": true})", R"(expected "frame" to be a non-negative integer)"},
        {R"({"frame": -1, "key": "A", "down": true})", R"(expected "frame" to be a non-negative integer)"},
        {R"({"frame": 1.5, "key": "A", "down": true})", R"(expected "frame" to be a non-negative integer)"},
        {R"({"frame": "1", "key": "A", "down": true})", R"(expected "frame" to be a non-negative integer)"},
        {R"({"frame": 2147483648, "key": "A", "down": true})",
         R"(expected "frame" to be a non-negative integer)"},
        {R"({"frame": 1})", R"(expected exactly one of "key", "touch", "accel", "click", "focus")"},
        {R"({"frame": 1, "key": "A", "down": true, "click": [1, 2]})",
         R"(expected exactly one of "key", "touch", "accel", "click", "focus")"},
        {R"({"frame": 1, "key": "A", "down": true, "speed": 3})", R"(unknown field "speed")"},
        {R"({"frame": 1, "key": "A", "down": true, "x": 3})", R"("x" does not belong to a key event)"},
        {R"({"frame": 1, "click": [1, 2], "phase": "began"})", R"("phase" does not belong to a click event)"},
        {R"({"frame": 1, "touch": -2, "phase": "began", "x": 1, "y": 2})",
         R"(expected "touch" to be a non-negative integer)"},
        {R"({"frame": 1, "touch": 0, "phase": "pressed", "x": 1, "y": 2})",
         R"(expected "phase" to be one of began, moved, stationary, ended, canceled)"},
        {R"({"frame": 1, "touch": 0, "x": 1, "y": 2})",
         R"(expected "phase" to be one of began, moved, stationary, ended, canceled)"},
        {R"({"frame": 1, "touch": 0, "phase": "began", "x": 1})", R"(expected "y" to be a number)"},
        {R"({"frame": 1, "touch": 0, "phase": "began", "x": "1", "y": 2})", R"(expected "x" to be a number)"},
        {R"({"frame": 1, "accel": [0, 0]})", R"(expected "accel" to be an array of 3 numbers)"},
        {R"({"frame": 1, "accel": [0, "a", 1]})", R"(expected "accel" to be an array of 3 numbers)"},
        {R"({"frame": 1, "accel": 1})", R"(expected "accel" to be an array of 3 numbers)"},
        {R"({"frame": 1, "click": [1, 2, 3]})", R"(expected "click" to be an array of 2 numbers)"},
        {R"([1, 2])", "expected a JSON object"},
        {R"({"frame": 1,)", "invalid JSON"},
        {R"({"frame": 1, "touch": 0, "phase": "began", "x": 1e39, "y": 2})",
         R"(expected "x" to be a number within float range)"},
        {R"({"frame": 1, "accel": [0, -1e39, 1]})", R"(expected "accel" to be an array of 3 numbers)"},
        {R"({"frame": 1, "click": [1e400, 2]})", "number 1e400 is beyond the range of a double"},
        {R"({"frame": 1, "key": "A", "down": true, "deep": )" + std::string(5000, '[') + "}",
         "nesting deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line comes after a good line and a blank one, so it is line 3.
        const std::string text =
            std::string("{\"frame\": 0, \"key\": \"A\", \"down\": true}\n\n") + c.line + "\n";
        // rfind with position 0 can match just at the very start, so this tests for a prefix. The
        // rest of the message is free, which suits rows such as "invalid JSON" that may be
        // followed by details.
        EXPECT_EQ(parseError(text).rfind(std::string("moves.jsonl:3: ") + c.problem, 0), 0u)
            << parseError(text);
    }
}

TEST(InputScripts, LoadReadsAFileAndNamesItInErrors) {
    // The process id in the name keeps test programs running at the same time from writing to the
    // same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("input-script-" + std::to_string(::getpid()) + ".jsonl");
    // The temporary stream is closed at the end of the statement, so the data is in the file
    // before load opens it. The line ends with a carriage return and a newline, and the parser has
    // to accept that.
    std::ofstream(path) << "{\"frame\": 0, \"click\": [3, 4]}\r\n";
    Input input;
    InputScript::load(path.string()).apply(0, input);
    ASSERT_EQ(input.clicks().size(), 1u);
    EXPECT_EQ(input.clicks()[0], Vec2(3, 4));

    std::ofstream(path, std::ios::app) << "{\"frame\": 0, \"click\": 3}\n";
    try {
        InputScript::load(path.string());
        ADD_FAILURE() << "expected an InputScriptError";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ":2: ", 0), 0u) << e.what();
    }
    std::filesystem::remove(path);

    // The directory does not exist, so the file cannot be opened and there is no line to blame.
    // The message must still contain the full path.
    const std::string missing =
        (std::filesystem::temp_directory_path() / "no-such-dir" / "moves.jsonl").string();
    try {
        InputScript::load(missing);
        ADD_FAILURE() << "expected an InputScriptError";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}
