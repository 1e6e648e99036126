// The player's settings in runs that read and write them (--settings): when a level's touch controls
// show, and the options scene, each of whose controls changes its setting for this run and the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Gives a test a new, empty folder. The test name and process id keep tests and parallel runs
// apart, and whatever an earlier process with the same id left there is deleted first. The caller
// removes the folder when done.
fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("prospector-options-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool drawsTexture(const Json& dump, const std::string& texture) {
    // Draws of other kinds may lack these keys; value() then yields the empty default, where a
    // plain lookup on a const object needs the key to exist.
    for (const Json& draw : dump["gui"])
        if (draw.value("kind", "") == "texture" && draw.value("texture", "") == texture) return true;
    return false;
}

// Each row is played twice from the same start: 20 frames stop before the press at frame 30, and
// 40 frames run past its release at frame 32. The second run thus also shows that the controls
// stay once the finger has lifted.
TEST(BlackBoxTouchControls, ModesOnADesktopAndAPhone) {
    const fs::path dir = scratch("touch");
    const std::string finger = (dir / "finger.jsonl").string();
    std::ofstream(finger) << "{\"frame\": 30, \"touch\": 1, \"phase\": \"began\", \"x\": 900, \"y\": 900}\n"
                             "{\"frame\": 32, \"touch\": 1, \"phase\": \"ended\", \"x\": 900, \"y\": 900}\n";
    const std::string mouse = (dir / "mouse.jsonl").string();
    // The same press and release with touch 0, which stands for the mouse, where the finger is
    // touch 1.
    std::ofstream(mouse) << "{\"frame\": 30, \"touch\": 0, \"phase\": \"began\", \"x\": 900, \"y\": 900}\n"
                            "{\"frame\": 32, \"touch\": 0, \"phase\": \"ended\", \"x\": 900, \"y\": 900}\n";
    struct Case {
        const char* what;
        const char* platform;
        const char* stored; // the settings file's text; "" for none
        // Points at one of the two script paths above, which outlive the table.
        const std::string* input;
        bool shownBefore;
        bool shownAfter;
    };
    // A stored 0 means auto, 1 always and 2 never, while "{}" leaves the choice to the platform. A
    // missing key is not the same as 0: on android "{}" shows the controls from the start, but a
    // stored 0 hides them until a finger comes.
    const Case cases[] = {
        {"desktop, as it comes: hidden until a finger", "linux", "{}", &finger, false, true},
        {"desktop: the mouse is no finger", "linux", "{}", &mouse, false, false},
        {"phone, as it comes: always", "android", "{}", &finger, true, true},
        {"browser, as it comes: always", "web", "{}", &finger, true, true},
        {"desktop, chosen always", "linux", "{\"touchControls\": 1}", &finger, true, true},
        {"phone, chosen never", "android", "{\"touchControls\": 2}", &finger, false, false},
        {"phone, chosen auto", "android", "{\"touchControls\": 0}", &finger, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string settings = (dir / "settings.json").string();
        // Written again for each row, so that nothing a previous row's runs saved carries over;
        // the two runs of one row share the file.
        std::ofstream(settings) << c.stored;
        for (const bool after : {false, true}) {
            const LevelRun run = runLevel("level1", 1,
                                          {"--platform", c.platform, "--settings", settings, "--input",
                                           *c.input, "--frames", after ? "40" : "20"});
            ASSERT_EQ(run.run.status, 0) << run.run.err;
            const bool shown = after ? c.shownAfter : c.shownBefore;
            EXPECT_EQ(drawsTexture(run.dump, "ctl_fire"), shown) << (after ? "after" : "before");
            EXPECT_EQ(drawsText(run.dump, "II"), shown) << "the pause button goes with them";
        }
    }
    // A run without settings keeps to what it always did: the controls show.
    const LevelRun plain = runLevel("level1", 1, {"--frames", "20"});
    // Without --settings there is neither a stored mode nor a platform given here, and the
    // controls are expected without any touch.
    EXPECT_TRUE(drawsTexture(plain.dump, "ctl_fire"));
    fs::remove_all(dir);
}

// The centre of the `nth` (from 0) button drawn with `text` in the dump's last frame.
std::optional<std::pair<float, float>> buttonAt(const Json& dump, const std::string& text, int nth = 0) {
    // nth is lowered only when kind and text both match, because && stops at the first false part.
    // With nth 1, the first match compares 1 with 0 and leaves 0, and the second one is returned.
    for (const Json& draw : dump["gui"])
        if (draw.value("kind", "") == "button" && draw.value("text", "") == text && nth-- == 0) {
            const Json& r = draw["rect"];
            // The rect is left, top, width, height: {100, 50, 40, 20} gives the centre (120, 60),
            // ready for clickAt.
            return std::pair{r[0].get<float>() + r[2].get<float>() / 2,
                             r[1].get<float>() + r[3].get<float>() / 2};
        }
    return std::nullopt;
}

struct OptionsRun {
    LevelRun run;
    // What the settings file held after the run, not what the game had in memory.
    Json settings;
};

// The options scene, headless, with the settings in `file`; `input` as an input script.
OptionsRun runOptions(const fs::path& file, const std::string& input, int frames,
                      const std::vector<std::string>& extra = {}) {
    // The script lies beside the settings file and is overwritten by each call, so runs that share
    // a folder must follow one another. The temporary stream closes at the end of its statement,
    // before the game starts.
    const fs::path script = file.parent_path() / "input.jsonl";
    std::ofstream(script) << input;
    std::vector<std::string> args = {"--settings",    file.string(), "--input",
                                     script.string(), "--frames",    std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    // The run must finish before the file is read, hence the empty Json first and the parse
    // afterwards. With exceptions turned off, a missing or damaged file gives a discarded value
    // instead of a throw.
    OptionsRun out{runLevel("options", 1, args), Json()};
    out.settings = Json::parse(std::ifstream(file), nullptr, false);
    return out;
}

// Builds one line of an input script. The trailing newline lets callers join several events with
// +.
std::string clickAt(int frame, std::pair<float, float> at) {
    return "{\"frame\": " + std::to_string(frame) + ", \"click\": [" + std::to_string(at.first) + ", " +
           std::to_string(at.second) + "]}\n";
}

// Touches count y from the bottom edge, while clicks and drawn rects count it from the top. On the
// 1080 pixel high screen a point 200 from the top is written as 880. Touch 0 makes it the mouse.
std::string touchAt(int frame, const char* phase, float x, float yFromTop) {
    return "{\"frame\": " + std::to_string(frame) + ", \"touch\": 0, \"phase\": \"" + phase +
           "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(1080.0f - yFromTop) + "}\n";
}

// Each control of the options changes its setting, the file holds it at once, and the next run starts
// from it.
TEST(BlackBoxOptions, EachControlChangesItsSettingAndTheNextRunKeepsIt) {
    const fs::path dir = scratch("table");
    const fs::path file = dir / "settings.json";
    std::ofstream(file) << "{}";
    // This run presses nothing; it shows the defaults and supplies the positions of the controls
    // for the table below.
    const OptionsRun first = runOptions(file, "", 2);
    ASSERT_EQ(first.run.run.status, 0) << first.run.run.err;
    expectCleanLog(first.run.dump);
    // The whole object is compared, so an unexpected extra key fails as well as a missing one.
    EXPECT_EQ(first.settings, Json::parse(R"({"effectsVolume": 100, "fullscreen": 0, "language": 0,
                                               "musicVolume": 100, "muted": 0, "touchControls": 0})"))
        << "opening the options writes every key";
    const Json& layout = first.run.dump;
    // A missing button is reported by its text and then gives (0, 0), so the table can still be
    // built without reading an empty optional.
    const auto at = [&](const std::string& text, int nth = 0) {
        const auto found = buttonAt(layout, text, nth);
        EXPECT_TRUE(found.has_value()) << text;
        return found.value_or(std::pair{0.0f, 0.0f});
    };
    // The music bar: where its number is drawn (100 as it comes).
    float barLeft = 0.0f, barRight = 0.0f, barY = 0.0f;
    // The effects volume also reads 100, so the text alone does not tell the two bars apart: the
    // first such label drawn is taken, and a barRight that is no longer 0 blocks later ones.
    for (const Json& draw : layout["gui"])
        if (draw.value("kind", "") == "label" && draw.value("text", "") == "100" && barRight == 0.0f) {
            barLeft = draw["rect"][0].get<float>();
            barRight = barLeft + draw["rect"][2].get<float>();
            barY = draw["rect"][1].get<float>() + draw["rect"][3].get<float>() / 2;
        }
    // Both stay 0 if no label matched, and the drag positions would then be meaningless.
    ASSERT_GT(barRight, barLeft);

    struct Case {
        const char* control;
        const char* stored; // the settings before
        std::string input;
        const char* key;
        int wanted;
        const char* shownNext; // a text the next run draws because of it
    };
    // One step is 5, so 50 becomes 55 or 45. The drag starts at a tenth of the bar and moves to
    // eight tenths, so a result of 80 proves that the move counts and not just the press at 10.
    // Stepping back from language 0 wraps round to 38. Positions come from the first run with
    // default settings: "System" marks where the language's name stands even when German is
    // stored, and the full screen button is found by its empty text, as it is off there.
    const Case cases[] = {
        {"music +", R"({"musicVolume": 50})", clickAt(3, at("+")), "musicVolume", 55, "55"},
        {"music -", R"({"musicVolume": 50})", clickAt(3, at("-")), "musicVolume", 45, "45"},
        {"music bar, dragged", R"({"musicVolume": 50})",
         touchAt(3, "began", barLeft + 0.1f * (barRight - barLeft), barY) +
             touchAt(4, "moved", barLeft + 0.8f * (barRight - barLeft), barY) +
             touchAt(5, "ended", barLeft + 0.8f * (barRight - barLeft), barY),
         "musicVolume", 80, "80"},
        {"keys: Right then Return on the first focus", R"({"musicVolume": 50})",
         std::string(R"({"frame": 3, "key": "Right", "down": true})") + "\n" +
             R"({"frame": 4, "key": "Right", "down": false})" + "\n" +
             R"({"frame": 5, "key": "Return", "down": true})" + "\n",
         "musicVolume", 55, "55"},
        {"effects +", R"({"effectsVolume": 0})", clickAt(3, at("+", 1)), "effectsVolume", 5, "5"},
        {"full screen", R"({})", clickAt(3, at("")), "fullscreen", 1, "\u2714"},
        {"language >", R"({})", clickAt(3, at(">")), "language", 1, "Opsies"},
        {"language <", R"({})", clickAt(3, at("<")), "language", 38, "Magyar"},
        {"language, its name (where System stands)", R"({"language": 15})", clickAt(3, at("System")),
         "language", 16, "Ελληνικά"},
        {"touch always", R"({})", clickAt(3, at("Always")), "touchControls", 1, "Always"},
        {"touch never", R"({})", clickAt(3, at("Never")), "touchControls", 2, "Never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each row starts from its own file, so the rows do not depend on their order.
        std::ofstream(file) << c.stored;
        // The events lie in frames 3 to 5, and eight frames leave some for them to take effect
        // before the dump.
        const OptionsRun changed = runOptions(file, c.input, 8);
        ASSERT_EQ(changed.run.run.status, 0) << changed.run.run.err;
        EXPECT_EQ(changed.settings.value(c.key, -1), c.wanted) << changed.settings.dump();
        // This run has no input and the file is not rewritten in between, so both the value and
        // the text on screen can come only from what the previous run saved.
        const OptionsRun next = runOptions(file, "", 2);
        EXPECT_EQ(next.settings.value(c.key, -1), c.wanted);
        EXPECT_TRUE(drawsText(next.run.dump, c.shownNext)) << c.shownNext;
    }
    // The effects slider is heard as it moves.
    std::ofstream(file) << R"({"effectsVolume": 50})";
    // The second "+" belongs to the effects volume. The press must play a sample, so that the
    // player hears the new loudness.
    const OptionsRun heard = runOptions(file, clickAt(3, at("+", 1)), 8);
    bool sampled = false;
    for (const Json& sound : heard.run.dump["sounds"])
        sampled = sampled || sound["clip"] == "gold_pickup";
    EXPECT_TRUE(sampled);

    // Back, Escape: the main menu.
    for (const std::string& leave :
         {clickAt(3, at("Back")), std::string(R"({"frame": 3, "key": "Escape", "down": true})") + "\n"}) {
        // Both ways out are tried from a fresh start of the options scene, with the same settings
        // file.
        const OptionsRun left = runOptions(file, leave, 6);
        EXPECT_EQ(left.run.dump["scene"], "entrance") << leave;
    }
    fs::remove_all(dir);
}

// The chosen language wins over the device's, and --language over both.
TEST(BlackBoxOptions, TheChosenLanguageWinsAndTheCommandLineWinsOverIt) {
    const fs::path dir = scratch("language");
    const fs::path file = dir / "settings.json";
    std::ofstream(file) << R"({"language": 15})"; // German
    // The same stored 15 serves both runs. The first proves that the file alone selects German, so
    // the Finnish text in the second can only be the command line's doing.
    EXPECT_TRUE(drawsText(runOptions(file, "", 2).run.dump, "Optionen"));
    EXPECT_TRUE(drawsText(runOptions(file, "", 2, {"--language", "Finnish"}).run.dump, "Asetukset"));
    fs::remove_all(dir);
}

// The pause panel's "Options" opens them over the paused level; Escape closes them, back to the pause.
TEST(BlackBoxOptions, OptionsOverAPausedLevel) {
    const fs::path dir = scratch("pause");
    const fs::path file = dir / "settings.json";
    const fs::path script = dir / "input.jsonl";
    // Each call replays the level from its start with P pressed at frame 100, then the given
    // events. The newline stands in an ordinary literal, because a raw string would write a
    // backslash and an n.
    const auto level = [&](const std::string& input, int frames) {
        std::ofstream(script) << R"({"frame": 100, "key": "P", "down": true})"
                                 "\n"
                              << input;
        return runLevel(
            "level1", 1,
            {"--settings", file.string(), "--input", script.string(), "--frames", std::to_string(frames)});
    };
    // The last frame of this run is 102, after the pause, so the button's place is read from the
    // panel as drawn. The later runs replay the same frames and can click there at 104.
    const LevelRun paused = level("", 103);
    const auto options = buttonAt(paused.dump, "Options");
    ASSERT_TRUE(options.has_value());
    const LevelRun opened = level(clickAt(104, *options), 107);
    EXPECT_TRUE(drawsText(opened.dump, "Music"));
    EXPECT_TRUE(drawsText(opened.dump, "Touch Controls"));
    // The pause panel must not be drawn beneath the options; "Resume" comes back only once they
    // are closed.
    EXPECT_FALSE(drawsText(opened.dump, "Resume"));
    // Escape comes four frames after the click, when the options are already open, and three more
    // frames run so that the dump shows the result.
    const LevelRun closed = level(clickAt(104, *options) + R"({"frame": 108, "key": "Escape", "down": true})"
                                                           "\n",
                                  111);
    EXPECT_EQ(closed.dump["scene"], "level1") << "Escape closes the options, not the level";
    EXPECT_TRUE(drawsText(closed.dump, "Resume"));
    fs::remove_all(dir);
}

} // namespace
