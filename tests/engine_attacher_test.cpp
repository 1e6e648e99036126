// The app's before-frame attacher: one script for the named object that carries the expected script,
// attached again to the new object after a scene load.
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "TestScene.h"
#include "engine/app/App.h"
#include "engine/app/ScriptAttacher.h"
#include "engine/scene/ScriptClass.h"

namespace {

class Passenger : public Script {
    SCRIPT_CLASS(Passenger)

public:
    int steps = 0;
    static void describe(FieldTable<Passenger>&) {}
    void frameStep() override { ++steps; }
};
REGISTER_SCRIPT(Passenger);

int passengers(const Scene& scene) {
    int n = 0;
    for (const SceneObject* o : scene.objects())
        for (const auto& s : o->scripts())
            n += s->typeName() == std::string("Passenger") ? 1 : 0;
    return n;
}

TEST(ScriptAttacher, AttachesOncePerCarrierAndAgainAfterASceneLoad) {
    auto scene = makeTestScene();
    scene->beforeFrame = [attacher =
                              ScriptAttacher(*ScriptRegistry::find("Passenger"), "ship", "EngineProbe")](
                             Scene& s) mutable { attacher.beforeFrame(s); };
    // A "ship" without the carrier script, and a carrier of another name, get nothing.
    loadTestScene(*scene, R"({"scene": "a", "objects": [{"name": "ship"},
        {"name": "other", "scripts": [{"type": "EngineProbe"}]}]})");
    runFrames(*scene, 3, 0.02f);
    EXPECT_EQ(passengers(*scene), 0);

    for (const char* name : {"b", "c"}) {
        SCOPED_TRACE(name);
        loadTestScene(*scene, std::string(R"({"scene": ")") + name + R"(", "objects": [
            {"name": "ship", "scripts": [{"type": "EngineProbe"}]}]})");
        runFrames(*scene, 3, 0.02f);
        EXPECT_EQ(passengers(*scene), 1);
        const Passenger* const p = scene->find("ship")->getScript<Passenger>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->steps, 3) << "attached before the first frame's start step";
    }
}

// A game that names no pilot, or one that is not registered, refuses the option before it runs anything.
TEST(ScriptAttacher, AutopilotWithoutAPilotIsABadCommandLine) {
    const std::vector<std::string> args = {"--headless", "--autopilot", "--scene", "level1", "--frames", "1"};
    const auto flownBy = [](const char* script) {
        AppConfig config;
        config.autopilotScript = script;
        config.autopilotShip = "ship";
        config.autopilotCarrier = "Ship";
        return config;
    };
    EXPECT_EQ(App::run(args), 2);
    EXPECT_EQ(App::run(args, flownBy("NoSuchPilot")), 2);
    EXPECT_EQ(App::run(args, flownBy("Passenger")), 0);
}

} // namespace
