#pragma once
#include "Target.h"
#include "goldCreatorV2.h"

// An asteroid that spins on its own, takes two hits and leaves a gold burst.
class Asteroid : public Target {
    SCRIPT_CLASS(Asteroid)

public:
    Asteroid() : Target(2) {}

    static void describe(FieldTable<Asteroid>& t) {
        t.readOnly("crateGoldv2", &Asteroid::crateGoldv2).inherit<Target>();
    }

    void sceneStart() override;
    void frameStep() override;
    void Explode() override;

private:
    void findBurster();

    Ref<goldCreatorV2> crateGoldv2;
};
