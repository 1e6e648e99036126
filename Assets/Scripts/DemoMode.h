#pragma once
// The main menu's demo. After kIdleSeconds on the main menu without a press, a touch or a key held, the
// autopilot plays a random open level with the player's selected ship, under a caption with the game's
// title and "Demo"; the menu music plays on. Any key, click or touch returns to the main menu at once,
// as does the end of the demo (kDemoSeconds). A demo plays with stores standing in for the player's
// progress and records, so it changes neither, and it is never recorded. It does not start while the tilt
// calibration is still to be done (the main menu then sends the player there).
#include "engine/gui/GuiStyle.h"
#include "engine/scene/Script.h"

class DemoMode : public Script {
    SCRIPT_CLASS(DemoMode)

public:
    static constexpr float kIdleSeconds = 30.0f;
    // A level's creation period, its clock and a few seconds of its results.
    static constexpr float kDemoSeconds = 4.0f + 60.0f + 8.0f;

    // The caption's look.
    GuiStyle* captionStyle = nullptr;

    static void describe(FieldTable<DemoMode>& t) {
        t.field("captionStyle", &DemoMode::captionStyle)
            .readOnly("idle", &DemoMode::idle)
            .readOnly("playing", &DemoMode::playing)
            .readOnly("shown", &DemoMode::shown);
    }
    // True while a demo plays: the level's own music stays silent and the menu's plays on.
    static bool running();

    void frameStep() override;
    void guiPass() override;
    void destroyed() override;

private:
    void waitOnMenu();
    void start();
    void flyLevel();
    void stop();

    // Seconds on the main menu without input; seconds of the demo shown.
    float idle = 0.0f;
    bool playing = false;
    float shown = 0.0f;
};
