/*
 * Turns the argument list into a filled CommandLine, or throws UsageError, and builds the help
 * text from the same table. The parser cuts each argument into a name and perhaps a value, finds
 * the name's row in kOptions and calls the row's `set`, which writes into the result and checks
 * the value where it has a fixed form. Rules that join two options are checked after the last
 * argument, so the order of options does not matter to them. The table is constant, so separate
 * calls share nothing that changes.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <locale>
#include <sstream>
#include <utility>

namespace {

// Reads all of `text` as a number, in the C locale whatever the user's is.
template <class T> bool readNumber(const std::string& text, T& value) {
    // from_chars skips no blanks and stops at the first character that does not fit, so the end
    // check is what refuses "12x". Empty text and a number too big for T come back as an error
    // code.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

#ifndef __cpp_lib_to_chars
// A C++ library without from_chars for floating point (the browser build's).
template <> bool readNumber(const std::string& text, float& value) {
    // Without noskipws a leading blank would pass here but not in from_chars.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::noskipws >> value;
    // fail() has to be asked before peek(): a number that reaches the end of the text sets eofbit,
    // and peek() on such a stream then sets failbit as well.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}
#endif

// Both bounds are inclusive, and `name` serves only the message.
template <class T> T parseNumber(const std::string& name, const std::string& text, T min, T max) {
    T value{};
    // The range test is written as a negated "inside" so that NaN fails too: "nan" can be read as
    // a float, and each comparison with it is false.
    if (!readNumber(text, value) || !(value >= min && value <= max))
        throw UsageError(name + ": bad value \"" + text + "\"");
    return value;
}

// The text is cut at the first 'x': "1280x720" gives 1280 and 720, while "800x600x2" leaves
// "600x2" for the height, which parseNumber refuses. A missing side is empty text and is refused
// as well.
void setScreen(CommandLine& c, const std::string& name, const std::string& value) {
    const size_t x = value.find('x');
    if (x == std::string::npos) throw UsageError(name + ": bad value \"" + value + "\" (expected WxH)");
    c.screenWidth = parseNumber<int>(name, value.substr(0, x), 1, 16384);
    c.screenHeight = parseNumber<int>(name, value.substr(x + 1), 1, 16384);
    c.screenGiven = true;
}

void setPlatform(CommandLine& c, const std::string& name, const std::string& value) {
    c.platform = parsePlatformName(value);
    if (!c.platform) throw UsageError(name + ": unknown platform \"" + value + "\"");
}

using S = const std::string&;
// The help lists the rows in this order. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in Option.
const std::array kOptions = {
    CommandLine::Option{"fullscreen", nullptr,
                        "play in desktop full screen (kept for later runs; F11 or Alt+Enter switch)",
                        [](CommandLine& c, S, S) { c.fullscreen = true; }},
    CommandLine::Option{"mute", nullptr, "play without sound (kept for later runs; M switches)",
                        [](CommandLine& c, S, S) { c.mute = true; }},
    CommandLine::Option{"language", "NAME",
                        "the device language to use (e.g. English, Turkish, ChineseTraditional)",
                        [](CommandLine& c, S, S v) { c.language = v; }},
    CommandLine::Option{"screen", "WxH", "screen size in pixels (default 1280x720)", setScreen},
    CommandLine::Option{"prefs", "FILE",
                        "saved progress file (default: the per-user data folder; headless: in memory)",
                        [](CommandLine& c, S, S v) { c.prefsFile = v; }},
    CommandLine::Option{"data", "DIR",
                        "folder that holds Assets/ (default: PROSPECTOR_DATA, else the installed data)",
                        [](CommandLine& c, S, S v) { c.dataDir = v; }},
    CommandLine::Option{"scene", "NAME", "scene to start in (default: the game's first scene)",
                        [](CommandLine& c, S, S v) { c.scene = v; }},
    CommandLine::Option{"autopilot", nullptr,
                        "the built-in pilot flies the player's ship (headless or in a window)",
                        [](CommandLine& c, S, S) { c.autopilot = true; }},
    CommandLine::Option{"platform", "NAME", "act as on another platform: android, linux, macos, windows, web",
                        setPlatform},
    CommandLine::Option{"headless", nullptr, "run without a window and exit after --frames frames",
                        [](CommandLine& c, S, S) { c.headless = true; }},
    CommandLine::Option{"frames", "N", "frames to run headless (default 600)",
                        [](CommandLine& c, S n, S v) { c.frames = parseNumber<int>(n, v, 0, 100000000); }},
    CommandLine::Option{"dt", "SECONDS", "fixed frame delta of a headless run (default 1/60)",
                        [](CommandLine& c, S n, S v) { c.dt = parseNumber<float>(n, v, 1e-6f, 10.0f); }},
    CommandLine::Option{
        "seed", "K", "random seed (default 1)",
        [](CommandLine& c, S n, S v) { c.seed = parseNumber<uint64_t>(n, v, 0, UINT64_MAX); }},
    CommandLine::Option{"input", "FILE", "scripted input, one JSON object per line",
                        [](CommandLine& c, S, S v) { c.inputFile = v; }},
    CommandLine::Option{"dump", "FILE|-", "write the final state as JSON to FILE or standard output",
                        [](CommandLine& c, S, S v) { c.dumpFile = v; }},
    CommandLine::Option{"screenshot", "FILE",
                        "headless: draw the last frame offscreen and save it as a PNG file",
                        [](CommandLine& c, S, S v) { c.screenshotFile = v; }},
    CommandLine::Option{"record", "FILE", "record the first level run to FILE (headless or in a window)",
                        [](CommandLine& c, S, S v) { c.recordFile = v; }},
    CommandLine::Option{"replay", "FILE",
                        "play a recorded run (in a window, or with --headless --dump) and exit at its end",
                        [](CommandLine& c, S, S v) { c.replayFile = v; }},
    CommandLine::Option{"gui-passes", "N", "GUI passes per frame (default 1)",
                        [](CommandLine& c, S n, S v) { c.guiPasses = parseNumber<int>(n, v, 1, 16); }},
    CommandLine::Option{"settings", "FILE",
                        "headless: read and write the player's settings in FILE (otherwise it has none)",
                        [](CommandLine& c, S, S v) { c.settingsFile = v; }},
    CommandLine::Option{"version", nullptr, "print the version and exit",
                        [](CommandLine& c, S, S) { c.version = true; }},
    CommandLine::Option{"help", nullptr, "this text (also -h)", [](CommandLine& c, S, S) { c.help = true; }},
};

// Names must match in full, so "--head" does not stand for "--headless". The pointer leads into
// the table and stays valid.
const CommandLine::Option* findOption(std::string_view name) {
    for (const CommandLine::Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

} // namespace

std::span<const CommandLine::Option> CommandLine::options() {
    return kOptions;
}

// Reading starts at index 0, so `args` must not hold the executable's name. An option given twice
// keeps its last value: "--frames 5 --frames 9" runs with 9.
CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // No option-less arguments exist, so "--" is accepted only as the last one.
        if (arg == "--") {
            if (i + 1 < args.size()) throw UsageError("unexpected argument \"" + args[i + 1] + "\"");
            break;
        }
        // Reading goes on after -h, so a bad argument behind it is still an error.
        if (arg == "-h") {
            c.help = true;
            continue;
        }
        // A lone "-" or an empty argument is reported as unexpected, not as an unknown option.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option \"" + arg + "\"");
            throw UsageError("unexpected argument \"" + arg + "\"");
        }
        const size_t equals = arg.find('=');
        // Without an equals sign this is the whole argument. With one, the first counts:
        // "--scene=a=b" gives the value "a=b". The name keeps at least its two dashes, so
        // substr(2) below stays in range.
        const std::string name = arg.substr(0, equals);
        const Option* option = findOption(std::string_view(name).substr(2));
        if (option == nullptr) throw UsageError("unknown option \"" + name + "\"");
        std::string value;
        if (option->valueName == nullptr) {
            // The sign's position is tested, not the value, so "--mute=" is refused too.
            if (equals != std::string::npos) throw UsageError(name + ": takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, which lets "--dump -" through;
            // the increment keeps it from being read again as an option.
            value = args[++i];
        } else {
            throw UsageError(name + ": missing value");
        }
        option->set(c, name, value);
    }
    if (!c.screenshotFile.empty() && !c.headless) throw UsageError("--screenshot needs --headless");
    if (!c.settingsFile.empty() && !c.headless) throw UsageError("--settings needs --headless");
    // With several conflicts, the message names the first in this list.
    if (!c.replayFile.empty()) {
        // A recording brings its own scene, input and pilot.
        for (const auto& [given, name] :
             {std::pair{!c.scene.empty(), "--scene"}, std::pair{!c.inputFile.empty(), "--input"},
              std::pair{!c.recordFile.empty(), "--record"}, std::pair{c.autopilot, "--autopilot"}})
            if (given) throw UsageError(std::string("--replay cannot be used with ") + name);
    }
    return c;
}

std::string CommandLine::usage() {
    std::string text = "usage: prospector [options]\n"
                       "  (no options)        play in a window, starting at the first scene\n";
    for (const Option& o : kOptions) {
        std::string left = std::string("  --") + o.name;
        if (o.valueName != nullptr) left += std::string(" ") + o.valueName;
        // Help starts at column 22, matching the hand-spaced "(no options)" line: "  --mute" is 8
        // characters and gets 14 blanks. A left part of 22 or more still gets one blank.
        left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
        text += left + o.help + "\n";
    }
    return text + "A value follows its option or an equals sign: --scene level1, --scene=level1.\n";
}
