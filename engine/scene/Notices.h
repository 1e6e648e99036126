#pragma once
// Short texts for the player (problems found at start-up such as damaged saved progress, a saved
// screenshot), drawn by the engine in front of every scene's GUI for kSeconds after they are posted.
// They live in the engine context, so a scene load does not take them away.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiStyle.h"

class Gui;

class Notices {
public:
    static constexpr float kSeconds = 10.0f;
    // The text is English; `detail` stands for its "{0}" (a path, a system's message) once the text is
    // in the player's language, untranslated. A notice of the same text that still shows is replaced.
    void post(std::string text, std::string detail, double now);
    // Drops the notices whose time is over and draws the others as panels stacked down from the top
    // edge, in front of everything else. `words` gives a text in the player's language (empty: English);
    // a notice is put in words once, at its first draw, and keeps them while it shows.
    void draw(Gui& gui, Vec2 screenSize, double now,
              const std::function<std::string(std::string_view)>& words);

private:
    struct Notice {
        std::string text;
        std::string detail;
        double until;
        std::string shown; // as drawn: in the player's language, with its detail; made at its first draw
    };
    std::vector<Notice> notices_;
    GuiStyle style_;
};
