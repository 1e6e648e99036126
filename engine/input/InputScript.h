#pragma once
// Scripted input for headless runs: one JSON object a line, each an event on a frame
// (frames count from 0, the first frame of the run). Blank lines are ignored.
//   {"frame": 10, "key": "Space", "down": true}                  key held until "down": false
//   {"frame": 12, "touch": 0, "phase": "began", "x": 200, "y": 100}  finger id; pixels, origin bottom left
//   {"frame": 20, "accel": [0.3, 0, -0.9]}                       units of gravity
//   {"frame": 30, "click": [640, 360]}                           GUI click, pixels, origin top left
//   {"frame": 40, "focus": false}                                the window loses the focus (true: gains it)
// Phases are began, moved, stationary, ended and canceled. Lines may come in any frame order;
// events of one frame apply in file order.
#include "engine/input/Input.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

// what() reads "<source>:<line>: <problem>", or "<path>: <problem>" when the file cannot be read.
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    static InputScript parse(std::istream& in, const std::string& sourceName);
    // Scripts are made by hand or by tools, a few KB; a larger file, or one that is no regular file
    // (a FIFO, /dev/zero), is an error.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t(16) << 20;
    static InputScript load(const std::string& path);

    // Feeds every event of `frame` to `input`, after the frame's Input::beginFrame().
    void apply(int frame, Input& input) const;
    // A script with "accel" lines stands for a device with a tilt sensor, from its first frame on.
    bool hasTiltReadings() const;

    // One line's event, checked as above. Throws InputScriptError naming the problem (without a line number).
    static InputEvent eventOf(const nlohmann::json& line);
    // The line that eventOf reads back as `event` on `frame`.
    static nlohmann::json lineOf(int frame, const InputEvent& event);
    // The "frame" field of a line: a non-negative integer, else InputScriptError.
    static int frameOf(const nlohmann::json& line);

private:
    struct Event {
        int frame;
        InputEvent event;
    };

    static Event parseLine(const std::string& line);

    std::vector<Event> events_; // sorted by frame, file order kept within a frame
};
