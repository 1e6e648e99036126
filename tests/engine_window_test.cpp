/*
 * Tests the player's settings file and the run that drives the game's window. The settings tests
 * write real files in a scratch folder, open them through Settings and compare what is read with
 * what is left on disk. The window tests queue SDL events, call runOneFrame() to have them
 * handled, then look at the window, the scene's clock, input and audio, and the settings. Scene
 * and settings outlive the run, so a test can end one run and open another on the same settings to
 * see what was carried over. The log and SDL's event queue are shared by the whole process, so
 * they are cleared where a test depends on their contents.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/app/WindowRun.h"
#include "engine/prefs/Settings.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side out of each other's folders. Within one
// process the same name gives the same path, so the folder is emptied first and a test that calls
// this in a loop starts clean each time.
fs::path scratchFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("prospector-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Reads the bytes unchanged, as it also serves for pictures. A file that cannot be opened gives an
// empty string rather than an error.
std::string readSaved(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Settings, RoundTripThroughTheFileBesideTheProgress) {
    const fs::path dir = scratchFolder("settings");
    const std::string path = Settings::pathBeside((dir / "prefs.json").string());
    EXPECT_EQ(path, (dir / "settings.json").string());
    {
        Settings settings = Settings::open(path);
        EXPECT_FALSE(settings.fullscreen());
        EXPECT_FALSE(settings.muted());
        EXPECT_EQ(settings.effectsVolume(), 100);
        EXPECT_EQ(settings.musicVolume(), 100);
        settings.setFullscreen(true);
        settings.setMuted(true);
        settings.setEffectsVolume(40);
        // 170 lies outside the range of a percentage and is held at 100, which is what both the
        // reopened settings and the file must show.
        settings.setMusicVolume(170);
        settings.flush();
    }
    // The first Settings is gone by now, so these values can only have come from the file.
    const Settings again = Settings::open(path);
    EXPECT_TRUE(again.fullscreen());
    EXPECT_TRUE(again.muted());
    EXPECT_EQ(again.effectsVolume(), 40);
    EXPECT_EQ(again.musicVolume(), 100) << "volumes are percentages";
    // Comparing parsed JSON leaves key order and spacing free. The switches are stored as the
    // number 1, not as true.
    EXPECT_EQ(
        nlohmann::json::parse(readSaved(path)),
        nlohmann::json::parse(R"({"effectsVolume": 40, "fullscreen": 1, "musicVolume": 100, "muted": 1})"));
    fs::remove_all(dir);
}

TEST(Settings, ACorruptFileIsSetAsideWithAWarningAndTheDefaultsApply) {
    const fs::path dir = scratchFolder("settings-corrupt");
    const fs::path path = dir / "settings.json";
    // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
    // before the settings are opened.
    std::ofstream(path) << "{\"fullscreen\": 1, \"muted\": ";
    Log::setEcho(false);
    Log::clear();
    const Settings settings = Settings::open(path.string());
    EXPECT_FALSE(settings.fullscreen());
    EXPECT_FALSE(settings.muted());
    EXPECT_TRUE(logContains(path.string())) << "the warning names the file";
    // Only the start of the kept file's name is fixed here, so the folder is searched for it, and
    // the contents must match the broken text byte for byte.
    bool keptAside = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        keptAside = keptAside || (entry.path().filename().string().starts_with("settings.json.corrupt") &&
                                  readSaved(entry.path()) == "{\"fullscreen\": 1, \"muted\": ");
    EXPECT_TRUE(keptAside) << "the player's file is kept whole beside the new one";
    fs::remove_all(dir);
}

// Settings that an earlier version kept beside the progress move to the config folder once, and are
// never lost on the way.
TEST(Settings, AFileInTheOldPlaceIsMovedOnceAndNeverLost) {
    struct Case {
        const char* name;
        const char* oldText; // null: no file in the old place
        const char* newText; // null: none in the new place
        bool blocked;        // the new folder cannot be made
        bool muted;          // what the settings read
        bool oldRemains;
    };
    // The muted values show which file was read: in "the new one wins" the old file says 1 and the
    // new one 0, so reading false means the new one was used, and the old one is left where it
    // was.
    const Case cases[] = {
        {"moved", "{\"muted\": 1}", nullptr, false, true, false},
        {"the new one wins", "{\"muted\": 1}", "{\"muted\": 0}", false, false, true},
        {"neither", nullptr, nullptr, false, false, false},
        {"cannot move", "{\"muted\": 1}", nullptr, true, true, true},
        {"a link", "{\"muted\": 1}", nullptr, false, true, true},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        const fs::path dir = scratchFolder("settings-move");
        const fs::path old = dir / "data" / "settings.json";
        const fs::path config = dir / "config" / "StarProspector";
        const fs::path now = config / "settings.json";
        fs::create_directories(old.parent_path());
        const bool link = std::string_view(c.name) == "a link";
        // In the link case the text goes into elsewhere.json and settings.json becomes a link to
        // it. The link's target is relative, so it resolves within the data folder.
        if (c.oldText != nullptr)
            std::ofstream(link ? old.parent_path() / "elsewhere.json" : old) << c.oldText;
        if (link) fs::create_symlink("elsewhere.json", old);
        if (c.newText != nullptr) {
            fs::create_directories(config);
            std::ofstream(now) << c.newText;
        }
        // A plain file named "config" makes it impossible to create the folder
        // config/StarProspector below it.
        if (c.blocked) std::ofstream(dir / "config") << "a file where the folder would go";
        Log::clear();
        {
            Settings settings = Settings::openMoving(now.string(), old.string());
            EXPECT_EQ(settings.muted(), c.muted) << c.name;
            settings.setFullscreen(true);
            settings.flush();
        }
        // exists() follows links, so in the link case this holds only while both the link and the
        // file it points to remain.
        EXPECT_EQ(fs::exists(old), c.oldRemains) << c.name;
        // Where the file could not be moved, or is a link, later changes are still saved in the
        // old place. A missing "fullscreen" reads as 0 and fails the check.
        const fs::path kept = c.blocked || link ? old : now;
        EXPECT_EQ(nlohmann::json::parse(readSaved(kept)).value("fullscreen", 0), 1)
            << c.name << ": saved in " << kept;
        EXPECT_EQ(logContains("cannot move"), c.blocked) << c.name;
        fs::remove_all(dir);
    }
}

// A window run on a hidden window over the fixtures' "plain" scene, fed with SDL events as the
// desktop or a phone would send them.
class WindowHabits : public ::testing::Test {
protected:
    void SetUp() override {
        scene = makeTestScene(PROSPECTOR_FIXTURES);
        std::string error;
        ASSERT_TRUE(scene->loadSceneNow("plain", &error)) << error;
        scene->setScreenSize(Vec2(320.0f, 240.0f));
        open();
    }

    // The old run ends before the new one is built, so what it stores as it closes is in the
    // settings when the next one reads them. Flushing the queue drops events left from opening the
    // window, and a test then starts with just the events it pushes.
    void open() {
        run.reset();
        run = std::make_unique<WindowRun>(*scene, settings, false, GlDevice::Mode::Offscreen);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void push(Uint32 type) const {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    void pushWindowEvent(Uint8 what) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(run->window());
        SDL_PushEvent(&event);
    }
    // Queues the press and the release together, so both are waiting before the next frame. The
    // release reuses the same event and so carries the same key and modifiers.
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) const {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        event.key.windowID = SDL_GetWindowID(run->window());
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    // The desktop full-screen flag is made of several bits, one of them shared with ordinary full
    // screen, so the whole mask is compared instead of testing for any bit.
    bool windowIsFullscreen() const {
        return (SDL_GetWindowFlags(run->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // Members are destroyed in reverse order, so the run goes first, while the scene and settings
    // it was given still exist.
    std::unique_ptr<Scene> scene;
    Settings settings = Settings::inMemory();
    std::unique_ptr<WindowRun> run;
};

TEST_F(WindowHabits, PausingFreezesTheFramesTheClockAndTheSoundUntilTheWindowComesBack) {
    struct Event {
        Uint32 type;
        Uint8 windowEvent;
    };
    struct Case {
        const char* what;
        Event pause;
        Event resume;
    };
    const Case cases[] = {
        {"focus",
         {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
         {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"minimise",
         {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
         {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED}},
        {"background", {SDL_APP_WILLENTERBACKGROUND, 0}, {SDL_APP_DIDENTERFOREGROUND, 0}},
    };
    const auto send = [this](const Event& e) {
        if (e.type == SDL_WINDOWEVENT)
            pushWindowEvent(e.windowEvent);
        else
            push(e.type);
    };
    // One run serves all the cases, so each must end resumed for the next to begin with a running
    // frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run->runOneFrame());
        const int before = scene->clock().frameCount();
        send(c.pause);
        // The frame that tells the scene runs; then none does.
        ASSERT_TRUE(run->runOneFrame());
        EXPECT_TRUE(scene->input().focusLost());
        const int frame = scene->clock().frameCount();
        // The time is compared exactly below, since a paused clock must not move at all.
        const double time = scene->clock().time();
        EXPECT_EQ(frame, before + 1);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(run->runOneFrame());
            SDL_Delay(40);
        }
        EXPECT_TRUE(run->paused());
        EXPECT_TRUE(scene->audio().paused());
        EXPECT_EQ(scene->clock().frameCount(), frame);
        EXPECT_EQ(scene->clock().time(), time);

        send(c.resume);
        ASSERT_TRUE(run->runOneFrame());
        EXPECT_FALSE(run->paused());
        EXPECT_FALSE(scene->audio().paused());
        EXPECT_EQ(scene->clock().frameCount(), frame + 1);
        // 120 ms passed while paused; the first frame after is timed from the resume, not from before.
        EXPECT_LT(scene->clock().time() - time, 0.05);
    }
}

TEST_F(WindowHabits, PausedForTwoReasonsResumesOnlyWhenBothAreGone) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(run->runOneFrame());
    // Gaining the focus clears one of the two reasons; the run stays paused until the restore
    // clears the other.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_TRUE(run->paused()) << "still minimised";
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_FALSE(run->paused());
}

TEST_F(WindowHabits, F11AndAltEnterSwitchDesktopFullscreenAndTheChoiceIsKept) {
    ASSERT_FALSE(windowIsFullscreen());
    pushKey(SDLK_F11);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_TRUE(windowIsFullscreen());
    EXPECT_TRUE(settings.fullscreen());

    pushKey(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_FALSE(windowIsFullscreen());
    EXPECT_FALSE(settings.fullscreen());

    pushKey(SDLK_RETURN);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_FALSE(windowIsFullscreen()) << "Enter alone is the game's key";

    settings.setFullscreen(true);
    open();
    EXPECT_TRUE(windowIsFullscreen()) << "a window opens as the player left the last one";
}

// A full-screen choice made in the game (the options) reaches the window at the end of the frame.
TEST_F(WindowHabits, FullScreenChosenInTheSettingsReachesTheWindow) {
    settings.setFullscreen(true);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_TRUE(windowIsFullscreen());
    settings.setFullscreen(false);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_FALSE(windowIsFullscreen());
}

// Where the window stood is kept when the run ends and taken up by the next; a display that is gone
// (or a place off its display) opens centred on the primary one.
TEST_F(WindowHabits, TheWindowOpensWhereItStoodOrCentredWhenItsDisplayIsGone) {
    SDL_Rect primary;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &primary), 0) << SDL_GetError();
    SDL_SetWindowSize(run->window(), 400, 300);
    SDL_SetWindowPosition(run->window(), primary.x + 40, primary.y + 30);
    pushWindowEvent(SDL_WINDOWEVENT_MOVED);
    ASSERT_TRUE(run->runOneFrame());
    run.reset();
    ASSERT_TRUE(settings.windowPlace().has_value());
    // The place is the display's index, the offset from the corner of that display's usable area,
    // and the size. A window at primary.x + 40 is therefore stored as 40, wherever the display
    // lies on the desktop.
    EXPECT_EQ(*settings.windowPlace(), (WindowPlace{0, 40, 30, 400, 300}));

    struct Case {
        const char* what;
        WindowPlace stored;
        bool centred;
    };
    const Case cases[] = {
        {"as it stood", {0, 40, 30, 400, 300}, false},
        {"its display gone", {3, 40, 30, 400, 300}, true},
        {"off its display", {0, 90000, 30, 400, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.reset(); // a run keeps its own place as it ends
        // Stored only after the old run has ended, which would otherwise write its own place over
        // this one. The reset inside open() then finds no run to end.
        settings.setWindowPlace(c.stored);
        open();
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(run->window(), &x, &y);
        SDL_GetWindowSize(run->window(), &w, &h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300);
        if (c.centred) {
            // On a usable width of 1920, for example, a 400 px window starts (1920 - 400) / 2 =
            // 760 px from the left edge.
            EXPECT_EQ(x, primary.x + (primary.w - w) / 2);
            EXPECT_EQ(y, primary.y + (primary.h - h) / 2);
        } else {
            EXPECT_EQ(x, primary.x + 40);
            EXPECT_EQ(y, primary.y + 30);
        }
    }
    // A size given for the run wins over the remembered one.
    run.reset();
    // Every case above opened at a width of 400, so a width of 320 can only come from the size
    // given here.
    run = std::make_unique<WindowRun>(*scene, settings, false,
                                      WindowRun::openDevice(GlDevice::Mode::Offscreen, "", Vec2(320, 240)),
                                      TextureCache::Decodings{}, GamepadMap{}, false);
    int w = 0, h = 0;
    SDL_GetWindowSize(run->window(), &w, &h);
    EXPECT_EQ(w, 320);
}

// F12 saves the frame in the player's Pictures folder, in a folder of the game's, and says where; a
// folder that cannot be written is said too, and the game goes on.
TEST_F(WindowHabits, F12SavesTheFrameAsAPictureAndSaysWhere) {
    const fs::path pictures = scratchFolder("pictures");
    const char* const saved = std::getenv("XDG_PICTURES_DIR");
    // Copied into a string because setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, and the end of the test then unsets it again.
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Log::setEcho(false);
    pushKey(SDLK_F12);
    ASSERT_TRUE(run->runOneFrame());
    std::vector<fs::path> files;
    // Iterating over a missing folder would throw; with this check the list stays empty and the
    // count below fails plainly.
    if (fs::exists(pictures / "Screenshots"))
        for (const fs::directory_entry& e : fs::directory_iterator(pictures / "Screenshots"))
            files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(readSaved(files[0]).substr(1, 3), "PNG");
    EXPECT_TRUE(logContains(files[0].string()));

    // With a plain file as the pictures folder, no folder can be made beneath it and the save must
    // fail. The frame still returns true.
    std::ofstream(pictures / "file") << "not a folder";
    setenv("XDG_PICTURES_DIR", (pictures / "file").c_str(), 1);
    Log::clear();
    pushKey(SDLK_F12);
    EXPECT_TRUE(run->runOneFrame());
    EXPECT_TRUE(logContains("screenshot"));
    if (before)
        setenv("XDG_PICTURES_DIR", before->c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(pictures);
}

TEST_F(WindowHabits, MMutesAndUnmutesAndTheVolumesComeFromTheSettings) {
    settings.setEffectsVolume(30);
    settings.setMusicVolume(60);
    // A new run is opened so that it takes up the volumes just set: 30 percent becomes a mix level
    // of 0.3.
    open();
    EXPECT_FLOAT_EQ(scene->audio().mix().effects, 0.3f);
    EXPECT_FLOAT_EQ(scene->audio().mix().music, 0.6f);
    EXPECT_FALSE(scene->audio().mix().muted);
    pushKey(SDLK_m);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_TRUE(scene->audio().mix().muted);
    EXPECT_TRUE(settings.muted());
    pushKey(SDLK_m);
    ASSERT_TRUE(run->runOneFrame());
    EXPECT_FALSE(scene->audio().mix().muted);
    EXPECT_FALSE(settings.muted());
}

TEST_F(WindowHabits, TheWindowsChoicesStayOutOfTheSavedProgress) {
    pushKey(SDLK_F11);
    pushKey(SDLK_m);
    ASSERT_TRUE(run->runOneFrame());
    // Both keys change the settings, and the scene's own saved values must stay empty.
    EXPECT_TRUE(scene->prefs().values().empty());
}

TEST_F(WindowHabits, ClosingTheWindowEndsTheRun) {
    push(SDL_QUIT);
    EXPECT_FALSE(run->runOneFrame());
    const int frame = scene->clock().frameCount();
    // No second quit event is queued: once ended, the run stays ended and the scene's frame count
    // no longer moves.
    EXPECT_FALSE(run->runOneFrame());
    EXPECT_EQ(scene->clock().frameCount(), frame);
}

} // namespace
