#pragma once
// The player's options, drawn over the whole screen: the music and effects volumes (sliders heard as
// they move), full screen (desktops), the language (the device's, or any of the game's by its own
// name) and when the touch controls show. Every choice goes into the settings at once. It works with
// the mouse or a finger (the sliders follow a press along them) and with keys and a gamepad (the
// buttons take the focus; "-" and "+" step a volume by 5).
#include <array>
#include <optional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/Texture.h"

class Scene;

class OptionsPanel {
public:
    struct Look {
        GuiStyle* button = nullptr;
        GuiStyle* chosen = nullptr; // a choice that holds now
        GuiStyle* label = nullptr;
        GuiStyle* title = nullptr;
        GuiStyle* value = nullptr;         // a slider's number
        const Texture* fill = nullptr;     // a slider's filled part
        const AudioClip* sample = nullptr; // played as the effects volume moves
    };

    // The panel opens: the settings file is written with every key it has.
    void open(Scene& scene);
    // Draws it and answers the player, in a GUI pass; true when they leave it ("Back", Escape or
    // gamepad B).
    bool draw(Scene& scene, const Look& look);

private:
    enum Slider { kMusic, kEffects, kSliders };

    // A volume row: "-", the bar (pressed and dragged along), "+"; the new volume.
    int volumeRow(Scene& scene, const Look& look, Slider which, Rect row, int volume);
    void languageRow(Scene& scene, const Look& look, Rect row);
    void touchRow(Scene& scene, const Look& look, Rect row);
    // Where along a slider (0 to 1) the finger or mouse button that pressed it is, while it is held.
    std::optional<float> dragAlong(Scene& scene, Slider which, const Rect& bar);
    // The effects sample, once the new level has reached the mix (the frame after a change), and not
    // more often than every kSampleEvery seconds.
    void playSample(Scene& scene, const Look& look);

    std::array<int, kSliders> dragging_{-1, -1};
    bool samplePending_ = false;
    double lastSample_ = -1.0;
};
