#pragma once
#include "OptionsPanel.h"
#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The "options" scene: the options panel over the menus' background, reached from the main menu's gear
// button; "Back" (Escape, gamepad B) returns to the main menu.
class OptionsMenu : public Script {
    SCRIPT_CLASS(OptionsMenu)

public:
    GuiStyle* btnStyle = nullptr;
    GuiStyle* chosenStyle = nullptr;
    GuiStyle* labelStyle = nullptr;
    GuiStyle* titleStyle = nullptr;
    GuiStyle* valueStyle = nullptr;
    const Texture* fill = nullptr;
    const AudioClip* sample = nullptr;
    const Texture* backGround = nullptr;

    static void describe(FieldTable<OptionsMenu>& t) {
        t.field("btnStyle", &OptionsMenu::btnStyle)
            .field("chosenStyle", &OptionsMenu::chosenStyle)
            .field("labelStyle", &OptionsMenu::labelStyle)
            .field("titleStyle", &OptionsMenu::titleStyle)
            .field("valueStyle", &OptionsMenu::valueStyle)
            .field("fill", &OptionsMenu::fill)
            .field("sample", &OptionsMenu::sample)
            .field("backGround", &OptionsMenu::backGround);
    }

    void sceneStart() override;
    void guiPass() override;

private:
    OptionsPanel panel_;
};
