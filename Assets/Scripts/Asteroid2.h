#pragma once
#include "Target.h"
#include "goldCreatorV2.h"

// An asteroid pinned to the playfield plane; takes four hits and leaves a gold burst.
class Asteroid2 : public Target {
    SCRIPT_CLASS(Asteroid2)

public:
    Asteroid2() : Target(4) {}

    static void describe(FieldTable<Asteroid2>& t) {
        t.readOnly("crateGoldv2", &Asteroid2::crateGoldv2).inherit<Target>();
    }

    void sceneStart() override;
    void frameStep() override;
    void Explode() override;

private:
    void findBurster();

    Ref<goldCreatorV2> crateGoldv2;
};
