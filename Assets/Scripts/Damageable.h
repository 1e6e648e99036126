#pragma once
#include "engine/scene/Script.h"

// What a beam can damage: a beam that strikes an object calls Hit() of each of its Damageable scripts.
class Damageable : public Script {
    SCRIPT_CLASS(Damageable)

public:
    static void describe(FieldTable<Damageable>& /*t*/) {}

    virtual void Hit() = 0;
};
