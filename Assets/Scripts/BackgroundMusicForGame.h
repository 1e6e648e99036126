#pragma once
#include "engine/scene/Script.h"

// In a scene with its own sound (a level): removes the menu music object "_backgroundmusic" that the
// menus kept alive, as soon as this object is created. While the main menu's demo plays, the menu music
// stays and this object's own sources do not start.
class BackgroundMusicForGame : public Script {
    SCRIPT_CLASS(BackgroundMusicForGame)

public:
    static void describe(FieldTable<BackgroundMusicForGame>&) {}
    void created() override;
};
