/*
 * Turns the argument list into a CommandLine in one pass from left to right, each option writing
 * its own field, so the last of a repeated option wins. An option with a value pulls in the next
 * argument through a lambda that also moves the loop on. Numbers go through parseNumber, which
 * leaves the syntax to readNumber and checks the range itself. A fault ends the parse with a
 * UsageError, so a caller gets a complete result or none.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Reads all of `text` as a number, in the C locale whatever the user's is.
template <class T> bool readNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign, and no minus for an unsigned type. Comparing
    // ptr with end refuses trailing text, so "60" passes and "60fps" does not; empty text and a
    // value too large for T fail through ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

#ifndef __cpp_lib_to_chars
// A C++ library without from_chars for floating point (the browser build's).
template <> bool readNumber(const std::string& text, float& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::noskipws >> value;
    // fail() has to be asked first: once the number has used up the text the stream is at its end,
    // and peek() then sets the fail bit itself.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}
#endif

template <class T> T parseNumber(const std::string& flag, const std::string& text, T min, T max) {
    T value{};
    // The range test is a negated "inside" so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!readNumber(text, value) || !(value >= min && value <= max))
        throw UsageError(flag + ": bad value \"" + text + "\"");
    return value;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value so that the loop does not read it as an option, while a still
        // refers to the flag for messages. The next argument is taken as it stands: "--scene
        // --mute" asks for a scene named "--mute".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + ": missing value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--mute") {
            c.mute = true;
        } else if (a == "--scene") {
            c.scene = value();
        } else if (a == "--frames") {
            c.frames = parseNumber<int>(a, value(), 0, 100000000);
        } else if (a == "--dt") {
            c.dt = parseNumber<float>(a, value(), 1e-6f, 10.0f);
        } else if (a == "--seed") {
            c.seed = parseNumber<uint64_t>(a, value(), 0, UINT64_MAX);
        } else if (a == "--prefs") {
            c.prefsFile = value();
        } else if (a == "--input") {
            c.inputFile = value();
        } else if (a == "--dump") {
            c.dumpFile = value();
        } else if (a == "--screenshot") {
            c.screenshotFile = value();
        } else if (a == "--language") {
            c.language = value();
        } else if (a == "--screen") {
            const std::string& v = value();
            // For "1280x720" x is 4, which gives "1280" and "720". A missing side leaves an empty
            // text and a second x stays in the height; parseNumber refuses both.
            const size_t x = v.find('x');
            if (x == std::string::npos) throw UsageError(a + ": bad value \"" + v + "\" (expected WxH)");
            c.screenWidth = parseNumber<int>(a, v.substr(0, x), 1, 16384);
            c.screenHeight = parseNumber<int>(a, v.substr(x + 1), 1, 16384);
        } else if (a == "--gui-passes") {
            c.guiPasses = parseNumber<int>(a, value(), 1, 16);
        } else if (a == "--data") {
            c.dataDir = value();
        } else if (a == "--autopilot") {
            c.autopilot = true;
        } else if (a == "--platform") {
            const std::string& v = value();
            c.platform = parsePlatformName(v);
            if (!c.platform) throw UsageError(a + ": unknown platform \"" + v + "\"");
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!c.screenshotFile.empty() && !c.headless) throw UsageError("--screenshot needs --headless");
    return c;
}

// The defaults quoted here are plain text: keep them in step with the initialisers in CommandLine.
const char* CommandLine::usage() {
    return "usage: prospector [options]\n"
           "  (no options)        play in a window, starting at the entrance\n"
           "  --fullscreen        play in desktop full screen (kept for later runs; F11 or Alt+Enter "
           "switch)\n"
           "  --mute              play without sound (kept for later runs; M switches)\n"
           "  --headless          run without a window and exit after --frames frames\n"
           "  --scene NAME        scene to start in (default: entrance)\n"
           "  --frames N          frames to run headless (default 600)\n"
           "  --dt SECONDS        fixed frame delta of a headless run (default 1/60)\n"
           "  --seed K            random seed (default 1)\n"
           "  --prefs FILE        preference file (default: the per-user data folder; headless: in memory)\n"
           "  --input FILE        scripted input, one JSON object per line\n"
           "  --dump FILE|-       write the final state as JSON to FILE or standard output\n"
           "  --screenshot FILE   headless: draw the last frame offscreen and save it as a PNG file\n"
           "  --language NAME     the device language to use (e.g. English, Turkish, ChineseTraditional)\n"
           "  --screen WxH        screen size in pixels (default 1280x720)\n"
           "  --gui-passes N      GUI passes per frame (default 1)\n"
           "  --data DIR          folder that holds Assets/ (default: PROSPECTOR_DATA, else the installed "
           "data)\n"
           "  --autopilot         the built-in pilot flies the player's ship (headless or in a window)\n"
           "  --platform NAME     act as on another platform: android, linux, macos, windows, web\n"
           "  --version           print the version and exit\n"
           "  --help              this text\n";
}
