#pragma once
#include "Target.h"
#include "enemyCratorLevel2.h"

// A drone: takes six hits and bursts into four mini enemies.
class Enemy1 : public Target {
    SCRIPT_CLASS(Enemy1)

public:
    Enemy1() : Target(6) {}

    static void describe(FieldTable<Enemy1>& t) {
        t.readOnly("crateEnemyV2", &Enemy1::crateEnemyV2).inherit<Target>();
    }

    void sceneStart() override;
    void frameStep() override;
    void Explode() override;

private:
    void findBurster();

    Ref<enemyCratorLevel2> crateEnemyV2;
};
