/*
 * Holds the styles, texture and sound that scene data fills in by field name through describe(),
 * and hands them to the options panel as one OptionsPanel::Look. A screen that shows the panel
 * derives from this class and passes look() to the panel's draw().
 */
#pragma once
#include "OptionsPanel.h"
#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// What the screens that show the options panel draw it with (the options scene, a level's pause), as
// scene data sets it.
class OptionsLooks : public Script {
    SCRIPT_CLASS(OptionsLooks)

public:
    GuiStyle* btnStyle = nullptr;
    GuiStyle* titleStyle = nullptr;
    GuiStyle* chosenStyle = nullptr;
    GuiStyle* labelStyle = nullptr;
    GuiStyle* valueStyle = nullptr;
    const Texture* fill = nullptr;
    const AudioClip* sample = nullptr;

    static void describe(FieldTable<OptionsLooks>& t) {
        t.field("btnStyle", &OptionsLooks::btnStyle)
            .field("titleStyle", &OptionsLooks::titleStyle)
            .field("chosenStyle", &OptionsLooks::chosenStyle)
            .field("labelStyle", &OptionsLooks::labelStyle)
            .field("valueStyle", &OptionsLooks::valueStyle)
            .field("fill", &OptionsLooks::fill)
            .field("sample", &OptionsLooks::sample);
    }

protected:
    OptionsPanel::Look look() const {
        // The values go in by position, in the order Look declares its members. Five of them are
        // GuiStyle pointers, so a swapped pair would still compile.
        return OptionsPanel::Look{btnStyle, chosenStyle, labelStyle, titleStyle, valueStyle, fill, sample};
    }
};
