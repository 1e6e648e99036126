#pragma once
#include "engine/scene/Script.h"

// Keeps the first object that carries it alive across scene loads; every later copy removes its own
// object at creation. Once the kept object is gone, the next copy created is kept instead.
class MyKestroSingleton : public Script {
    SCRIPT_CLASS(MyKestroSingleton)

private:
    // The kept script; cleared when its object goes away.
    static MyKestroSingleton* instance;

public:
    // The kept script, or nullptr when there is none (or its object is on its way out).
    static MyKestroSingleton* Instance();

    static void describe(FieldTable<MyKestroSingleton>&) {}
    ~MyKestroSingleton() override;
    void created() override;
};
