#pragma once
#include "OptionsLooks.h"
#include "OptionsPanel.h"

class Ship;

// A level's pause. P, the Pause key (a gamepad's Start), the pause button in the top right corner
// (where the touch controls show) and losing the focus pause the level while it runs; the scene then
// stands still under a panel with "Paused", "Resume", "Options" and "Leave Level". Resume (or P, Pause
// again) goes on exactly where the level stopped; "Options" opens the options over it ("Back", Escape
// or B close them); "Leave Level" and Escape go to the level select, as Escape does in a running level.
class PauseMenu : public OptionsLooks {
    SCRIPT_CLASS(PauseMenu)

public:
    static constexpr bool kRunsWhilePaused = true;

    static void describe(FieldTable<PauseMenu>& t) {
        t.inherit<OptionsLooks>()
            .readOnly("inOptions", &PauseMenu::inOptions)
            .message("OnFocusLost", &PauseMenu::OnFocusLost);
    }

    void sceneStart() override;
    void frameStep() override;
    void guiPass() override;
    void OnFocusLost();

private:
    // Pauses the level unless it is over (its results hold still by themselves).
    void pause();
    void resume();
    void leave();
    void showOptions(bool shown);
    bool levelRuns() const;
    void drawPanel();
    void drawPauseButton();

    Ref<Ship> shipScript;
    OptionsPanel options;
    bool inOptions = false;
};
