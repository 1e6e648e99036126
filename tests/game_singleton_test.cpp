// The one shared instance of a script kind: found in the scene or made on an object that survives
// loads, its log lines, and the helper that gets or adds a script on an object.
#include <gtest/gtest.h>

#include "Singleton_Classes/Manager.h"
#include "Singleton_Classes/ScriptExtended.h"
#include "TestScene.h"
#include "engine/scene/RunningScene.h"

namespace {

// Asks for the shared text table in every GUI pass, the way menus and result screens do.
class TextProbe : public Script {
    SCRIPT_CLASS(TextProbe)
public:
    std::string id = "Play Game";
    std::string seen;
    Manager* table = nullptr;
    // Scene data can set the id; the scenes here leave it at "Play Game".
    static void describe(FieldTable<TextProbe>& t) { t.field("id", &TextProbe::id); }
    void guiPass() override {
        // Asked for again on each pass rather than kept, so running several frames also tests
        // repeated calls. The frame supplies the running scene that Instance() needs.
        table = Singleton<Manager>::Instance();
        seen = table->getString(id);
    }
};
// Scene data names its scripts by type, so the kind has to be registered before kProbeScene can
// load.
REGISTER_SCRIPT(TextProbe);

// The expected log texts are compared whole, so a change of wording in the singleton has to be
// made here too.
const char* const kCreated =
    "[Singleton] An instance of Manager is needed in the scene, so '(singleton) Manager "
    "(SceneObject)' was created with keepOnSceneLoad.";
const char* const kQuitting = "[Singleton] Instance 'Manager' already destroyed on application quit. Won't "
                              "create again - returning null.";
const char* const kTooMany =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
    "scene might fix it.";

// Keeps just the singleton's own lines, in log order, each with its level name in front, so a
// comparison checks severity, wording and number of lines at once.
std::vector<std::string> singletonLines() {
    std::vector<std::string> out;
    for (const LogLine& l : Log::lines())
        if (l.text.starts_with("[Singleton]"))
            out.push_back(std::string(Log::levelName(l.level)) + " " + l.text);
    return out;
}

const char* const kProbeScene = R"({"scene": "menu", "objects": [
    {"name": "screen", "scripts": [{"type": "TextProbe"}]}]})";

} // namespace

TEST(Singleton, FirstUseCreatesOneKeptObjectThatLaterLoadsReuseSilently) {
    auto scene = makeTestScene();
    loadTestScene(*scene, kProbeScene);
    runFrames(*scene, 3, 0.02f);

    // Looked up again after the second load below, because that load builds a new "screen" object
    // with a new probe.
    const auto* probe = scene->find("screen")->getScript<TextProbe>();
    Manager* const table = probe->table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(probe->seen, "Play Game");
    EXPECT_EQ(countNamed(*scene, "(singleton) Manager"), 1);
    EXPECT_TRUE(table->object().survivesSceneLoad());
    EXPECT_EQ(singletonLines(), std::vector<std::string>{std::string("info ") + kCreated});

    // Drops the creation line, so the check at the end sees only what the second load logs.
    Log::clear();
    loadTestScene(*scene, kProbeScene);
    runFrames(*scene, 2, 0.02f);
    // The new probe gets the same Manager as the old one, since its object survived the load.
    EXPECT_EQ(scene->find("screen")->getScript<TextProbe>()->table, table);
    EXPECT_EQ(countNamed(*scene, "(singleton) Manager"), 1);
    EXPECT_TRUE(singletonLines().empty());
}

TEST(Singleton, OneManagerInTheSceneIsUsedAndNothingIsMade) {
    auto scene = makeTestScene();
    loadTestScene(*scene,
                  R"({"scene": "s", "objects": [{"name": "words", "scripts": [{"type": "Manager"}]}]})");
    // The test body calls Instance() outside a frame, so it must name the running scene itself.
    const RunningScene::Scope running(*scene);
    Manager* const m = Singleton<Manager>::Instance();
    EXPECT_EQ(m, scene->find("words")->getScript<Manager>());
    EXPECT_EQ(countNamed(*scene, "(singleton) Manager"), 0);
    EXPECT_EQ(singletonLines(),
              std::vector<std::string>{"info [Singleton] Using instance already created: words"});

    Log::clear();
    // The "Using instance" line belongs to the first lookup; later calls return the same Manager
    // without logging.
    EXPECT_EQ(Singleton<Manager>::Instance(), m);
    EXPECT_TRUE(singletonLines().empty());
}

TEST(Singleton, TwoManagersLogTheErrorAndHandOutTheFirstKeepingBoth) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": [
        {"name": "first", "scripts": [{"type": "Manager"}]},
        {"name": "second", "scripts": [{"type": "Manager"}]}]})");
    const RunningScene::Scope running(*scene);
    EXPECT_EQ(Singleton<Manager>::Instance(), scene->find("first")->getScript<Manager>());
    EXPECT_EQ(singletonLines(), std::vector<std::string>{std::string("error ") + kTooMany});
    // A frame is run before looking for both objects, so that a destruction still pending would
    // show.
    runFrames(*scene, 1, 0.02f);
    EXPECT_NE(scene->find("first"), nullptr);
    EXPECT_NE(scene->find("second"), nullptr);
    EXPECT_EQ(countNamed(*scene, "(singleton) Manager"), 0);
}

// Covers both ways to lose the instance: destroying the object directly, and unloading the scene
// that holds it. A Manager placed in scene data is not kept across loads, unlike one made on first
// use.
TEST(Singleton, AfterItsObjectIsDestroyedEveryCallWarnsAndGivesNone) {
    struct Case {
        const char* name;
        bool placedInScene; // else made by the first call
    };
    for (const Case c :
         {Case{"made on first use, then destroyed", false}, Case{"placed in a scene that unloads", true}}) {
        SCOPED_TRACE(c.name);
        auto scene = makeTestScene();
        loadTestScene(
            *scene,
            c.placedInScene
                ? R"({"scene": "s", "objects": [{"name": "words", "scripts": [{"type": "Manager"}]}]})"
                : R"({"scene": "s", "objects": []})");
        {
            const RunningScene::Scope running(*scene);
            Manager* const m = Singleton<Manager>::Instance();
            ASSERT_NE(m, nullptr);
            // Loading "t" replaces scene "s" and takes "words" with it.
            if (c.placedInScene)
                loadTestScene(*scene, R"({"scene": "t", "objects": []})");
            else
                m->object().destroy();
        }
        // Lets the destruction finish before the next lookup.
        runFrames(*scene, 1, 0.02f);

        Log::clear();
        const RunningScene::Scope running(*scene);
        EXPECT_EQ(Singleton<Manager>::Instance(), nullptr);
        // Asked twice to show that the warning is repeated on each call and that no call makes a
        // replacement.
        EXPECT_EQ(Singleton<Manager>::Instance(), nullptr);
        EXPECT_EQ(singletonLines(), (std::vector<std::string>{std::string("warning ") + kQuitting,
                                                              std::string("warning ") + kQuitting}));
        EXPECT_EQ(countNamed(*scene, "(singleton) Manager"), 0);
    }
}

TEST(Singleton, ANewSceneStartsTheKindAfreshAndNoSceneRunningIsAnError) {
    {
        // This scene ends with the block, after its kind has reached the state where Instance()
        // gives null. That state must not reach the next scene.
        auto old = makeTestScene();
        loadTestScene(*old, R"({"scene": "s", "objects": []})");
        const RunningScene::Scope running(*old);
        Singleton<Manager>::Instance()->object().destroy();
        runFrames(*old, 1, 0.02f);
        EXPECT_EQ(Singleton<Manager>::Instance(), nullptr);
    }
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": []})");
    {
        const RunningScene::Scope running(*scene);
        Manager* const m = Singleton<Manager>::Instance();
        ASSERT_NE(m, nullptr);
        // The Manager has to belong to the new scene, not be left over from the old one.
        EXPECT_EQ(&m->scene(), scene.get());
    }
    // The scene still exists, but its Scope has ended, so no scene is running. That throws,
    // whereas a destroyed instance gives null.
    EXPECT_THROW(Singleton<Manager>::Instance(), MissingReference);
}

TEST(ScriptExtended, GetOrAddComponentReturnsTheOneThereOrAddsExactlyOne) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": [
        {"name": "with", "scripts": [{"type": "TextProbe"}, {"type": "Manager"}]},
        {"name": "without", "scripts": [{"type": "TextProbe"}]}]})");
    const RunningScene::Scope running(*scene);

    SceneObject& with = *scene->find("with");
    Manager& existing =
        MethodExtensionForScriptTransform::GetOrAddComponent<Manager>(*with.getScript<TextProbe>());
    EXPECT_EQ(&existing, with.getScript<Manager>());
    // The object began with two scripts, so a count of two means nothing was added.
    EXPECT_EQ(with.scripts().size(), 2u);

    SceneObject& without = *scene->find("without");
    // Held as a plain Script to show that the helper needs just a script on the object, whatever
    // its kind.
    Script& child = *without.getScript<TextProbe>();
    Manager& added = MethodExtensionForScriptTransform::GetOrAddComponent<Manager>(child);
    // The second call must find what the first one added; the count goes from one to two and stays
    // there.
    Manager& again = MethodExtensionForScriptTransform::GetOrAddComponent<Manager>(child);
    EXPECT_EQ(&added, &again);
    EXPECT_EQ(&added.object(), &without);
    EXPECT_EQ(without.scripts().size(), 2u);
}
