#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Script.h"

// A gold piece: anything but the player's beam that touches it takes it away, with its sound.
class gold : public Script {
    SCRIPT_CLASS(gold)

public:
    const AudioClip* goldSound = nullptr;

    static void describe(FieldTable<gold>& t) { t.field("goldSound", &gold::goldSound); }

    void triggerEntered(SceneObject& other) override;
};
