#pragma once
#include "engine/scene/Script.h"

// In a scene with its own sound (a level): removes the menu music object "_backgroundmusic" that the
// menus kept alive, as soon as this object is created.
class BackgroundMusicForGame : public Script {
    SCRIPT_CLASS(BackgroundMusicForGame)

public:
    static void describe(FieldTable<BackgroundMusicForGame>&) {}
    void created() override;
};
