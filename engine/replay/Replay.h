#pragma once
// A recording of one run of a scene: what the run started from (the build, the scene, the random
// source and the clock, the saved progress and records, the screen and the input held) and, frame by
// frame, the frame time and every input event. Played from its start, the same build runs the same run.
//
// On disk it is JSON lines, close to an input script (docs/REPLAYS.md):
//   {"replay": 1, "version": "0.1.0", "scene": "level1", "random": [..], "clock": {..}, ...}
//   {"frame": 0, "dt": 0.016667}
//   {"frame": 0, "key": "Space", "down": true}
//   {"frame": 0, "touch": 1, "phase": "began", "x": 200, "y": 100}
//   {"frame": 1, "dt": 0.0171}
//   {"frame": 1, "screen": [1920, 1080]}
//   {"end": 2}
// Every frame has one "dt" line, in order, before its events; the last line counts the frames. A file
// that breaks any of this is damaged and is refused whole.
#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Platform.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ReplayValues = std::map<std::string, int, std::less<>>;

// A touch held when the recording began.
struct ReplayTouch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
};

struct ReplayStart {
    std::string version;
    std::string scene;
    std::array<uint64_t, 2> random{};
    Clock::State clock;
    Vec2 screen{1280.0f, 720.0f};
    int guiPasses = 1;
    std::string language;
    Platform platform = System::platform();
    // The run was flown by the autopilot, which the replay attaches again.
    bool autopilot = false;
    ReplayValues progress;
    ReplayValues records;
    std::vector<std::string> heldKeys;
    std::vector<ReplayTouch> touches;
    Vec3 acceleration{0.0f, 0.0f, -1.0f};
    // Whether the tilt came from a real sensor (Input::hasTiltSensor).
    bool tiltSensor = false;
};

struct ReplayFrame {
    float dt = 0.0f;
    // The screen's size from this frame on, when it changed.
    std::optional<Vec2> screen;
    std::vector<InputEvent> events;
};

class Replay {
public:
    // The layout of the lines; a file of another layout is refused.
    static constexpr int kFormat = 1;
    // Larger files are no recordings of a run.
    static constexpr std::int64_t kMaxFileBytes = 64 << 20;

    ReplayStart start;
    std::vector<ReplayFrame> frames;

    // Reads and checks a whole recording made by this build. Throws ReplayError, naming the file (and the
    // line), for a file that cannot be read, is damaged or cut short, or comes from another version.
    static Replay read(const std::string& path);
    static Replay parse(std::istream& in, const std::string& name);
    // The recording as JSON lines.
    std::string text() const;
    // Writes the recording to `path` as a whole: a temp file beside it, renamed over it. Throws
    // ReplayError naming the file when it cannot.
    void write(const std::string& path) const;
};
