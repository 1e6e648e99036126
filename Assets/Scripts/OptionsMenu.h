#pragma once
#include "OptionsLooks.h"
#include "OptionsPanel.h"
#include "engine/gui/Texture.h"

// The "options" scene: the options panel over the menus' background, reached from the main menu's gear
// button; "Back" (Escape, gamepad B) returns to the main menu.
class OptionsMenu : public OptionsLooks {
    SCRIPT_CLASS(OptionsMenu)

public:
    const Texture* backGround = nullptr;

    static void describe(FieldTable<OptionsMenu>& t) {
        t.inherit<OptionsLooks>().field("backGround", &OptionsMenu::backGround);
    }

    void sceneStart() override;
    void guiPass() override;

private:
    OptionsPanel panel_;
};
