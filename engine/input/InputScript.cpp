/*
 * Turns script text into events sorted by frame and feeds them to Input one frame at a time. Each
 * non-blank line is parsed as a JSON object, its frame is read, and eventOf checks its fields and
 * builds the event. The field readers throw with the bare problem, and parse catches that to add
 * the source name and line number. lineOf goes the other way, from event to JSON. Both directions
 * rely on table rows standing in the order of the enums, since they cast between index and enum
 * value.
 */
#include "engine/input/InputScript.h"

#include "engine/core/JsonText.h"
#include "engine/core/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

using Json = nlohmann::json;

// Fields each event kind takes besides "frame", in EventKind order; the first one names the kind.
constexpr std::array<std::array<std::string_view, 4>, 5> kKindFields{{
    {"key", "down"},
    {"touch", "phase", "x", "y"},
    {"accel"},
    {"click"},
    {"focus"},
}};

struct PhaseName {
    std::string_view name;
    TouchPhase phase;
};
// Rows follow TouchPhase's order because lineOf indexes by the enum's value: Ended is 3 and finds
// the fourth row. Reading searches by name instead.
constexpr std::array<PhaseName, 5> kPhaseNames{{
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},
    {"canceled", TouchPhase::Canceled},
}};

[[noreturn]] void fail(const std::string& problem) {
    throw InputScriptError(problem);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Shorter rows are padded with empty names, so an empty field name has to be refused first or it
// would match the padding.
bool kindTakes(size_t kind, std::string_view field) {
    const auto& fields = kKindFields[kind];
    return !field.empty() && std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool isKnownField(std::string_view field) {
    if (field == "frame") return true;
    for (size_t kind = 0; kind < kKindFields.size(); ++kind) {
        if (kindTakes(kind, field)) return true;
    }
    return false;
}

// Index into kKindFields of the one kind field present.
size_t eventKind(const Json& line) {
    const auto present = [&line](const auto& fields) { return line.contains(fields[0]); };
    // Exactly one match also guarantees that the search below finds a row. A line with both "key"
    // and "click" counts two and fails.
    if (std::count_if(kKindFields.begin(), kKindFields.end(), present) != 1) {
        fail(R"(expected exactly one of "key", "touch", "accel", "click", "focus")");
    }
    return static_cast<size_t>(std::find_if(kKindFields.begin(), kKindFields.end(), present) -
                               kKindFields.begin());
}

// Runs before the kind is determined, so a misspelt field is named in the error instead of being
// reported as a missing kind.
void checkFields(const Json& line) {
    for (const auto& item : line.items()) {
        if (!isKnownField(item.key())) fail("unknown field " + inQuotes(item.key()));
    }
}

// Catches fields that are known but belong elsewhere: "down" beside "click" passes checkFields and
// fails here.
void checkFieldsOfKind(const Json& line, size_t kind) {
    for (const auto& item : line.items()) {
        if (item.key() != "frame" && !kindTakes(kind, item.key())) {
            fail(inQuotes(item.key()) + " does not belong to a " + std::string(kKindFields[kind][0]) +
                 " event");
        }
    }
}

int nonNegativeInt(const Json& line, std::string_view field) {
    const auto it = line.find(field);
    // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 both fail.
    // Comparing in 64 bits before the conversion refuses 2147483648 instead of letting it wrap to
    // a negative int.
    if (it == line.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > INT_MAX) {
        fail("expected " + inQuotes(field) + " to be a non-negative integer");
    }
    return it->get<int>();
}

bool boolean(const Json& line, std::string_view field) {
    const auto it = line.find(field);
    if (it == line.end() || !it->is_boolean()) fail("expected " + inQuotes(field) + " to be true or false");
    return it->get<bool>();
}

float number(const Json& line, std::string_view field) {
    const auto it = line.find(field);
    if (it == line.end() || !it->is_number()) fail("expected " + inQuotes(field) + " to be a number");
    // JSON numbers are read as doubles, which reach far beyond float: 1e300 is valid JSON but is
    // refused here.
    const std::optional<float> v = finiteFloat(it->get<double>());
    if (!v) fail("expected " + inQuotes(field) + " to be a number within float range");
    return *v;
}

std::string nonEmptyString(const Json& line, std::string_view field) {
    const auto it = line.find(field);
    if (it == line.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        fail("expected " + inQuotes(field) + " to be a non-empty string");
    }
    return it->get<std::string>();
}

// An array of `count` numbers (at most 3), as the leading components of a Vec3.
Vec3 numbers(const Json& line, std::string_view field, size_t count) {
    // Needs the field to be present, which holds because eventOf passes the very field by which
    // eventKind chose the kind.
    const Json& array = line.at(field);
    const auto finite = [](const Json& v) { return v.is_number() && finiteFloat(v.get<double>()); };
    const bool valid =
        array.is_array() && array.size() == count && std::all_of(array.begin(), array.end(), finite);
    if (!valid)
        fail("expected " + inQuotes(field) + " to be an array of " + std::to_string(count) +
             " numbers within float range");
    // Components past `count` stay 0, so a click of [640, 360] becomes (640, 360, 0).
    Vec3 value(0.0f);
    for (size_t i = 0; i < count; ++i)
        value[static_cast<int>(i)] = *finiteFloat(array[i].get<double>());
    return value;
}

TouchPhase phase(const Json& line) {
    const auto it = line.find("phase");
    if (it != line.end() && it->is_string()) {
        const std::string& name = it->get_ref<const std::string&>();
        for (const PhaseName& entry : kPhaseNames) {
            if (entry.name == name) return entry.phase;
        }
    }
    // A missing phase, one that is not a string and an unknown name all end up here. Since fail
    // never returns, no value is needed after it.
    fail(R"(expected "phase" to be one of began, moved, stationary, ended, canceled)");
}

Json parseJsonObject(const std::string& text) {
    if (const JsonTextProblem problem = checkJsonText(text)) fail(problem.what);
    Json line;
    // Library exceptions become InputScriptError, the one type parse catches. parse_error derives
    // from Json::exception, so it has to be caught first to report its byte position.
    try {
        line = parseJson(text);
    } catch (const Json::parse_error& e) {
        fail("invalid JSON near column " + std::to_string(e.byte));
    } catch (const Json::exception& e) {
        fail(std::string("invalid JSON: ") + e.what());
    }
    // A bare number or array is valid JSON too, but the field checks that follow need an object.
    if (!line.is_object()) fail("expected a JSON object");
    return line;
}

} // namespace

InputScript InputScript::parse(std::istream& in, const std::string& sourceName) {
    InputScript script;
    std::string line;
    // The count advances on skipped lines as well, so error messages match the line numbers an
    // editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the newline, so a blank line in a file with Windows line endings
        // still holds a carriage return.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            script.events_.push_back(parseLine(line));
        } catch (const InputScriptError& e) {
            throw InputScriptError(sourceName + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    // getline stops the same way at the end of the input and on a failed read; this tells them
    // apart, so a partly read script is not accepted as whole.
    if (in.bad()) throw InputScriptError(sourceName + ": read error");
    // The binary search in apply needs this order. Stability matters when one frame holds a key's
    // down and up, which would mean something else if swapped.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::string text;
    std::string error;
    switch (RegularFile::read(path, kMaxFileBytes, text, error)) {
    case RegularFile::Status::Missing:
        throw InputScriptError(path + ": cannot open input script: no such file");
    case RegularFile::Status::TooBig:
        throw InputScriptError(path + ": input script larger than " + std::to_string(kMaxFileBytes >> 20) +
                               " MiB");
    case RegularFile::Status::Unusable:
        throw InputScriptError(path + ": cannot read input script: " + error);
    case RegularFile::Status::Read:
        break;
    }
    std::istringstream in(text);
    return parse(in, path);
}

// Keeps no position between calls, so frames may be asked for in any order. With events on frames
// 3, 7, 7 and 9, frame 7 applies two and stops at the 9, while frame 5 lands on the first 7 and
// applies nothing.
void InputScript::apply(int frame, Input& input) const {
    // Events are sorted by frame; std::ranges::equal_range with a projection trips clang 14 on libstdc++ 12.
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const Event& e, int f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it)
        input.apply(it->event);
}

bool InputScript::hasTiltReadings() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](const Event& e) { return e.event.kind == InputEvent::Kind::Accel; });
}

InputScript::Event InputScript::parseLine(const std::string& text) {
    const Json line = parseJsonObject(text);
    // Braced initialisers are evaluated left to right, so a bad frame is reported before a bad
    // event.
    return Event{frameOf(line), eventOf(line)};
}

int InputScript::frameOf(const Json& line) {
    return nonNegativeInt(line, "frame");
}

InputEvent InputScript::eventOf(const Json& line) {
    checkFields(line);
    // Called only for its check: eventOf can be used without parseLine, and a line without a valid
    // frame must fail there too.
    frameOf(line);
    const size_t kind = eventKind(line);
    checkFieldsOfKind(line, kind);
    InputEvent event;
    event.kind = static_cast<InputEvent::Kind>(kind);
    switch (event.kind) {
    case InputEvent::Kind::Key:
        event.key = nonEmptyString(line, "key");
        event.down = boolean(line, "down");
        break;
    case InputEvent::Kind::Touch:
        event.fingerId = nonNegativeInt(line, "touch");
        event.phase = phase(line);
        event.value = Vec3(number(line, "x"), number(line, "y"), 0.0f);
        break;
    case InputEvent::Kind::Accel:
        event.value = numbers(line, "accel", 3);
        break;
    case InputEvent::Kind::Click:
        event.value = numbers(line, "click", 2);
        break;
    case InputEvent::Kind::Focus:
        // The field that names the kind also carries the value here: false for focus lost, true
        // for focus regained.
        event.down = boolean(line, "focus");
        break;
    }
    return event;
}

// Writes just the fields of the event's kind, because checkFieldsOfKind refuses others on reading.
// The z of a touch or click is left out; reading sets it to 0.
Json InputScript::lineOf(const int frame, const InputEvent& event) {
    // The JSON library takes a list of pairs that each start with a string as an object, so frame
    // 12 gives {"frame": 12}, not nested arrays.
    Json line = {{"frame", frame}};
    switch (event.kind) {
    case InputEvent::Kind::Key:
        line["key"] = event.key;
        line["down"] = event.down;
        break;
    case InputEvent::Kind::Touch:
        line["touch"] = event.fingerId;
        line["phase"] = std::string(kPhaseNames[static_cast<size_t>(event.phase)].name);
        line["x"] = event.value.x;
        line["y"] = event.value.y;
        break;
    case InputEvent::Kind::Accel:
        line["accel"] = {event.value.x, event.value.y, event.value.z};
        break;
    case InputEvent::Kind::Click:
        line["click"] = {event.value.x, event.value.y};
        break;
    case InputEvent::Kind::Focus:
        line["focus"] = event.down;
        break;
    }
    return line;
}
