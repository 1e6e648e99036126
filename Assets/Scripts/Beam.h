#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Script.h"

// A projectile of the ship or of a big enemy: launched once by its shooter, pushed once at its scene
// start, then ballistic. It damages what it strikes and dies at the playfield's edges.
class Beam : public Script {
    SCRIPT_CLASS(Beam)

public:
    // Acceleration along the beam's backward axis for one physics step at scene start (units/s²).
    int beamVelocity = 100;
    TemplateRef tinyExplosion;
    const AudioClip* tinyExpSound = nullptr;

    static void describe(FieldTable<Beam>& t);

    // Launches the beam with its shooter's velocity plus one unit along its own forward axis.
    void Go(const Vec3& shipVelocity);

    void sceneStart() override;
    void triggerEntered(SceneObject& other) override;

private:
    void strike(SceneObject& target);
    void spawnExplosion();
};
