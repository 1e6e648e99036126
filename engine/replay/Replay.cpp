/*
 * Turns a recorded run into JSON lines and back, checking each line as it is read. parse() takes
 * the first line for the format, version and starting state, then hands the rest one by one to
 * readFrameLine() until the end line. The helpers report a problem by throwing without a place,
 * and parse() adds the file name and line number. text() writes the order of lines that parse()
 * demands, and write() puts that text on disk through a temporary file.
 */
#include "engine/replay/Replay.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/input/InputScript.h"

namespace {

using Json = nlohmann::json;

// The largest screen side and frame time the command line accepts, too.
constexpr float kMaxRecordedScreen = 16384.0f;
constexpr float kMaxRecordedFrameSeconds = 10.0f;

[[noreturn]] void fail(const std::string& problem) {
    throw ReplayError(problem);
}

// The reference points into `object`, which must outlive it. A missing key is an error, never a
// default.
const Json& member(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) fail(std::string("no \"") + name + "\"");
    return *it;
}

// The type is tested before the conversion, so a wrong one gives a message naming the key instead
// of the JSON library's own exception.
template <class T> T typed(const Json& object, const char* name, bool (Json::*is)() const, const char* what) {
    const Json& v = member(object, name);
    if (!(v.*is)()) fail(std::string("\"") + name + "\" is not " + what);
    return v.get<T>();
}

std::string text(const Json& o, const char* name) {
    return typed<std::string>(o, name, &Json::is_string, "a text");
}
double number(const Json& o, const char* name) {
    return typed<double>(o, name, &Json::is_number, "a number");
}
// The file's numbers are read as doubles, which reach further than a float: 1e39 is a valid double
// but beyond a float's largest value, about 3.4e38.
float floatNumber(const Json& o, const char* name) {
    const std::optional<float> v = finiteFloat(number(o, name));
    if (!v) fail(std::string("\"") + name + "\" is beyond the range of a float");
    return *v;
}
int integer(const Json& o, const char* name) {
    const Json& v = member(o, name);
    // A number held as a float, such as 3.0, is refused rather than truncated.
    if (!v.is_number_integer() || v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX)
        fail(std::string("\"") + name + "\" is not a 32-bit integer");
    return v.get<int>();
}
bool flag(const Json& o, const char* name) {
    return typed<bool>(o, name, &Json::is_boolean, "true or false");
}

// Reads a screen size only: each side must lie from 1 to 16384, so [1280, 720] passes and [1280,
// 0] does not. Fractions are kept.
Vec2 pair(const Json& o, const char* name) {
    const Json& v = member(o, name);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(std::string("\"") + name + "\" is not two numbers");
    const std::optional<float> x = finiteFloat(v[0].get<double>());
    const std::optional<float> y = finiteFloat(v[1].get<double>());
    if (!x || !y || *x < 1.0f || *y < 1.0f || *x > kMaxRecordedScreen || *y > kMaxRecordedScreen)
        fail(std::string("\"") + name + "\" is no screen size");
    return Vec2(*x, *y);
}

ReplayValues values(const Json& o, const char* name) {
    const Json& v = member(o, name);
    if (!v.is_object()) fail(std::string("\"") + name + "\" is not an object");
    ReplayValues out;
    // Goes back through integer() by key, so an error names the entry at fault and not the whole
    // object.
    for (const auto& item : v.items())
        out[item.key()] = integer(v, item.key().c_str());
    return out;
}

Json valuesJson(const ReplayValues& values) {
    // Starts as an object, since a default Json is null: with no values saved this must still
    // write {}, which values() accepts, where it would refuse null.
    Json out = Json::object();
    for (const auto& [key, value] : values)
        out[key] = value;
    return out;
}

Json parseLine(const std::string& line) {
    if (const JsonTextProblem problem = checkJsonText(line)) fail(problem.what);
    Json json;
    try {
        json = parseJson(line);
    } catch (const Json::exception&) {
        fail("not a JSON line");
    }
    // Valid JSON such as 5 or [1] stops here, because everything after this looks its values up by
    // key.
    if (!json.is_object()) fail("not a JSON object");
    return json;
}

// The first line: which build made the recording, and where its run started.
ReplayStart readStart(const Json& line) {
    // The version is left unset here; parse() has already compared it and fills it in afterwards.
    ReplayStart s;
    s.scene = text(line, "scene");
    const Json& random = member(line, "random");
    if (!random.is_array() || random.size() != 2 || !random[0].is_number_unsigned() ||
        !random[1].is_number_unsigned())
        fail("\"random\" is not two unsigned integers");
    s.random = {random[0].get<uint64_t>(), random[1].get<uint64_t>()};
    const Json& clock = member(line, "clock");
    if (!clock.is_object()) fail("\"clock\" is not an object");
    s.clock = Clock::State{number(clock, "time"), number(clock, "accumulator"), integer(clock, "frame"),
                           floatNumber(clock, "dt"), floatNumber(clock, "step")};
    if (s.clock.fixedDeltaTime <= 0.0f) fail("the clock's step is not above 0");
    s.screen = pair(line, "screen");
    s.guiPasses = integer(line, "guiPasses");
    if (s.guiPasses < 1 || s.guiPasses > 16) fail("\"guiPasses\" is not 1 to 16");
    s.language = text(line, "language");
    const std::optional<Platform> platform = parsePlatformName(text(line, "platform"));
    if (!platform) fail("\"platform\" names no platform");
    s.platform = *platform;
    s.autopilot = flag(line, "autopilot");
    s.progress = values(line, "progress");
    s.records = values(line, "records");
    const Json& held = member(line, "held");
    if (!held.is_object()) fail("\"held\" is not an object");
    const Json& keys = member(held, "keys");
    if (!keys.is_array()) fail("\"keys\" is not a list");
    for (const Json& key : keys) {
        if (!key.is_string() || key.get_ref<const std::string&>().empty()) fail("a held key is not a name");
        s.heldKeys.push_back(key.get<std::string>());
    }
    const Json& touches = member(held, "touches");
    if (!touches.is_array()) fail("\"touches\" is not a list");
    for (const Json& touch : touches) {
        // A held touch has the form of an input script's touch line, so the same reader serves
        // both. That reader also knows other kinds of event, hence the check of the kind below.
        const InputEvent e = InputScript::eventOf(touch);
        if (e.kind != InputEvent::Kind::Touch) fail("a held touch is not a touch");
        s.touches.push_back(ReplayTouch{e.fingerId, e.phase, Vec2(e.value)});
    }
    // The acceleration is wrapped in a made-up event line of frame 0, so that the input script's
    // reader interprets it as it does a recorded accelerometer event.
    s.acceleration = InputScript::eventOf(Json{{"frame", 0u}, {"accel", member(held, "accel")}}).value;
    s.tiltSensor = flag(held, "tiltSensor");
    return s;
}

// The counterpart of readStart(): a field added to one must be added to the other under the same
// key. "replay" and "version" are the two that parse() reads itself.
Json startLine(const ReplayStart& s) {
    Json touches = Json::array();
    // The 0 only fills the frame an input line carries; readStart() takes no frame from a held
    // touch.
    for (const ReplayTouch& t : s.touches)
        touches.push_back(InputScript::lineOf(
            0, InputEvent{InputEvent::Kind::Touch, {}, false, t.fingerId, t.phase, Vec3(t.position, 0.0f)}));
    // In these braces a list whose items are all pairs led by a string becomes an object, and
    // another list an array. So "clock" is an object, while "random" and "screen" are arrays of
    // two numbers, as readStart() expects.
    return Json{
        {"replay", Replay::kFormat},
        {"version", s.version},
        {"scene", s.scene},
        {"random", {s.random[0], s.random[1]}},
        {"clock",
         {{"time", s.clock.time},
          {"accumulator", s.clock.accumulator},
          {"frame", s.clock.frameCount},
          {"dt", s.clock.deltaTime},
          {"step", s.clock.fixedDeltaTime}}},
        {"screen", {s.screen.x, s.screen.y}},
        {"guiPasses", s.guiPasses},
        {"language", s.language},
        {"platform", platformName(s.platform)},
        {"autopilot", s.autopilot},
        {"progress", valuesJson(s.progress)},
        {"records", valuesJson(s.records)},
        {"held",
         {{"keys", s.heldKeys},
          {"touches", touches},
          {"accel", {s.acceleration.x, s.acceleration.y, s.acceleration.z}},
          {"tiltSensor", s.tiltSensor}}},
    };
}

// A line after the first: a frame's time, a change of the screen's size, an input event or the end.
void readFrameLine(const Json& line, std::vector<ReplayFrame>& frames) {
    const int frame = InputScript::frameOf(line);
    if (line.contains("dt")) {
        if (line.size() != 2) fail("a \"dt\" line holds only \"frame\" and \"dt\"");
        // A "dt" line opens the next frame, so its number must equal the count so far: after
        // frames 0 and 1 only frame 2 is accepted, and a gap or a repeat is refused.
        if (frame != int(frames.size())) fail("frame " + std::to_string(frame) + " out of order");
        const float dt = floatNumber(line, "dt");
        if (!(dt > 0.0f && dt <= kMaxRecordedFrameSeconds)) fail("\"dt\" is not above 0 and at most 10 s");
        frames.push_back(ReplayFrame{dt, std::nullopt, {}});
        return;
    }
    // Other lines belong to the frame opened last: with two frames read, only frame 1 can still
    // receive events. Before the first "dt" line there is none to receive them.
    if (frames.empty() || frame != int(frames.size()) - 1)
        fail("an event of frame " + std::to_string(frame) + " outside its frame");
    if (line.contains("screen")) {
        if (line.size() != 2) fail("a \"screen\" line holds only \"frame\" and \"screen\"");
        // A second "screen" line in the same frame replaces the first.
        frames.back().screen = pair(line, "screen");
        return;
    }
    frames.back().events.push_back(InputScript::eventOf(line));
}

} // namespace

Replay Replay::parse(std::istream& in, const std::string& name) {
    Replay replay;
    std::string line;
    int number = 1;
    // Captures the line number by reference, so the message gives the line being read when the
    // error is made, counted from 1.
    const auto damaged = [&](const std::exception& e) {
        return ReplayError(name + ":" + std::to_string(number) + ": damaged recording: " + e.what());
    };
    if (!std::getline(in, line)) throw ReplayError(name + ": empty: not a recording");
    Json first;
    try {
        first = parseLine(line);
    } catch (const ReplayError& e) {
        throw damaged(e);
    }
    if (!first.contains("replay"))
        throw ReplayError(name + ": not a recording (no \"replay\" on its first line)");
    // Tested with contains() first, because indexing a non-const Json with a missing key would
    // insert it as null.
    const std::string version = first.contains("version") && first["version"].is_string()
                                    ? first["version"].get<std::string>()
                                    : "unknown";
    // Checked before the rest of the first line is read, so a recording from another build is
    // reported as such and not as damaged when its fields differ.
    if (first["replay"] != kFormat || version != PROSPECTOR_VERSION)
        throw ReplayError(name + ": recorded by version " + version + " of the game; this is version " +
                          PROSPECTOR_VERSION + ", which cannot play it");
    bool ended = false;
    try {
        replay.start = readStart(first);
        replay.start.version = version;
        while (std::getline(in, line)) {
            ++number;
            // Even an empty line counts here. The newline that closes the end line does not, since
            // getline() yields no further line for it.
            if (ended) fail("a line after the end");
            const Json json = parseLine(line);
            if (json.contains("end")) {
                // Two frames need exactly {"end": 2}, so lost frames show even where the remaining
                // lines are well formed.
                if (json.size() != 1 || integer(json, "end") != int(replay.frames.size()))
                    fail("the end line does not count the frames before it");
                ended = true;
                continue;
            }
            readFrameLine(json, replay.frames);
        }
    } catch (const std::exception& e) {
        // Catches every standard exception, not just ReplayError, so that errors from the JSON
        // library or the input script's reader also carry the file and line.
        throw damaged(e);
    }
    // Comes before the test for the end line: a failing read also ends the loop early and would
    // otherwise be reported as a file cut short.
    if (in.bad()) throw ReplayError(name + ": read error");
    if (!ended)
        throw ReplayError(name + ": damaged recording: cut short after line " + std::to_string(number));
    return replay;
}

Replay Replay::read(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A missing path passes this test, so that opening it below fails and gives the system's
    // reason.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw ReplayError(path + ": not a file");
    const auto size = std::filesystem::file_size(path, ec);
    // When the size cannot be had, the limit is skipped and the opening decides. A file of exactly
    // 67108864 bytes is still accepted.
    if (!ec && size > std::uintmax_t(kMaxFileBytes)) throw ReplayError(path + ": too large for a recording");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError(path + ": cannot open: " + std::generic_category().message(errno));
    return parse(in, path);
}

std::string Replay::text() const {
    std::string out = jsonToText(startLine(start)) + "\n";
    for (size_t f = 0; f < frames.size(); ++f) {
        const int frame = int(f);
        // The "dt" line must come first, since readFrameLine() adds the frame there and attaches
        // the following lines to it. A recording without frames is just the start line and {"end":
        // 0}.
        out += jsonToText(Json{{"frame", frame}, {"dt", frames[f].dt}}) + "\n";
        if (frames[f].screen)
            out +=
                jsonToText(Json{{"frame", frame}, {"screen", {frames[f].screen->x, frames[f].screen->y}}}) +
                "\n";
        for (const InputEvent& e : frames[f].events)
            out += jsonToText(InputScript::lineOf(frame, e)) + "\n";
    }
    return out + jsonToText(Json{{"end", frames.size()}}) + "\n";
}

void Replay::write(const std::string& path) const {
    // The process id keeps two processes writing the same recording from sharing a temporary file.
    // Being in the same directory, it can be renamed without crossing file systems.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text();
        // Pushes out buffered bytes before the stream is tested, so a full disk shows here and not
        // in the destructor, which reports nothing. The block then closes the file before the
        // rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(temp);
            throw ReplayError(path + ": cannot write the recording");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp);
        throw ReplayError(path + ": cannot write the recording: " + ec.message());
    }
}
