/*
 * Loads small scenes, steps them frame by frame and checks what their scripts and objects went
 * through. EngineProbe scripts append "label.callback" entries to one static trace; a test loads
 * JSON text or a fixture scene, calls runFrames, then drains the trace with take() and compares
 * it. Because that trace is shared by all scenes, a test must drain it before the part it wants to
 * look at. Changes such as destruction and requested scene loads wait for a frame, so many checks
 * come in pairs, before and after runFrames. The SceneReader tests load text without stepping it
 * and check the error messages or the objects that result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <nlohmann/json.hpp>

#include "EngineProbe.h"
#include "TestScene.h"
#include "engine/scene/ObjectDesc.h"

namespace {

using Trace = std::vector<std::string>;

class SceneTest : public testing::Test {
protected:
    // The trace is static and outlives a scene, so entries of an earlier test are dropped before
    // the new scene is made.
    void SetUp() override {
        EngineProbe::trace().clear();
        scene = makeTestScene(PROSPECTOR_FIXTURES);
    }
    // Hands over what was recorded since the last call and leaves the trace empty, so each call
    // covers only the steps between the two.
    static Trace take() { return std::exchange(EngineProbe::trace(), Trace()); }
    // Keeps, in order, the entries that end in the callback's name: "frameStep" picks
    // "a.frameStep" and "b1.frameStep". The size test comes first because the subtraction after it
    // would wrap around for an entry shorter than the name.
    static Trace only(const Trace& t, const std::string& callback) {
        Trace out;
        for (const std::string& s : t)
            if (s.size() > callback.size() &&
                s.compare(s.size() - callback.size(), callback.size(), callback) == 0)
                out.push_back(s);
        return out;
    }
    // Tests that run several independent cases replace this with a new scene for each, so no
    // contacts or objects carry over.
    std::unique_ptr<Scene> scene;
};

TEST_F(SceneTest, CreationStartAndFrameStepFollowFileOrderWithSpawnsStartingInTheSameStep) {
    loadTestScene(*scene, R"({ "scene": "order", "objects": [
        { "name": "a", "scripts": [ { "type": "EngineProbe", "label": "a", "spawnOnStart": "template:probe" } ] },
        { "name": "b", "scripts": [ { "type": "EngineProbe", "label": "b1" }, { "type": "EngineProbe", "label": "b2" } ],
          "children": [ { "name": "c", "scripts": [ { "type": "EngineProbe", "label": "c" } ] } ] } ] })");
    // Loading alone creates: an object's scripts come in file order and before those of its
    // children. No sceneStart is recorded until a frame runs.
    EXPECT_EQ(take(), (Trace{"a.created", "b1.created", "b2.created", "c.created"}));

    runFrames(*scene, 1, 0.02f);
    const Trace t = take();
    // The entries from loading were drained above, so these two come from the copy that "a"
    // spawned in its sceneStart. They start after "c", at the end of the same start step, and
    // still get this frame's frameStep.
    EXPECT_EQ(only(t, "created"), (Trace{"spawned.created", "inner.created"}));
    EXPECT_EQ(only(t, "sceneStart"), (Trace{"a.sceneStart", "b1.sceneStart", "b2.sceneStart", "c.sceneStart",
                                            "spawned.sceneStart", "inner.sceneStart"}));
    EXPECT_EQ(only(t, "frameStep"), (Trace{"a.frameStep", "b1.frameStep", "b2.frameStep", "c.frameStep",
                                           "spawned.frameStep", "inner.frameStep"}));
    // Every start comes before the first frame step.
    const auto lastStart = std::find(t.begin(), t.end(), "inner.sceneStart");
    // Both entries are known to be present from the lists checked above, so comparing the
    // iterators compares their order.
    const auto firstStep = std::find(t.begin(), t.end(), "a.frameStep");
    EXPECT_LT(lastStart, firstStep);
}

TEST_F(SceneTest, ASpawnBetweenFramesIsCreatedAtOnceAndStartsInTheNextStartStep) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [ { "name": "holder",
        "scripts": [ { "type": "EngineProbe", "label": "holder", "spawnOnStart": "template:probe" } ] } ] })");
    runFrames(*scene, 1, 0.02f);
    // The holder spawned a copy of its own in that frame; its entries are dropped so that only the
    // copy made below is seen.
    take();
    const FileDesc& probe = scene->assets().objectTemplate("probe");
    const Ref<SceneObject> copy =
        scene->spawn(TemplateRef{&probe.objects.front(), "probe"}, {1, 2, 3}, Quat(1, 0, 0, 0));
    // No frame has run since the spawn, so the created entries come from the spawn call itself,
    // children included.
    EXPECT_EQ(take(), (Trace{"spawned.created", "inner.created"}));
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    // References inside a template point to the copy's own children.
    EXPECT_EQ(copy->getScript<EngineProbe>()->target.get(), copy->findChild("inner"));
    runFrames(*scene, 1, 0.02f);
    const Trace t = take();
    // Only the new copy starts. The holder and its first copy had their start in the earlier frame
    // and do not get a second one.
    EXPECT_EQ(only(t, "sceneStart"), (Trace{"spawned.sceneStart", "inner.sceneStart"}));
}

TEST_F(SceneTest, ATemplateThatSpawnsItselfAtStartIsStoppedWithOneError) {
    // One template spawns itself directly, the other through a second template, so a check of a
    // template against itself alone would miss the cycle.
    for (const char* first : {"selfspawn", "cycleA"}) {
        SCOPED_TRACE(first);
        // Errors are counted for each case, so the first case's line must not be left for the
        // second.
        Log::clear();
        loadTestScene(*scene, std::string(R"({"scene": "x", "objects": [{"name": "root", "scripts": [
            {"type": "EngineProbe", "spawnOnStart": "template:)") +
                                  first + R"("}]}]})");
        // Three frames show that the chain neither goes on in later frames nor logs its error
        // again.
        runFrames(*scene, 3, 0.02f);
        // The root plus one object for each level of spawning allowed; the spawn beyond the limit
        // adds none.
        EXPECT_EQ(scene->objects().size(), size_t(Scene::kMaxSpawnDepth) + 1);
        std::vector<std::string> errors;
        for (const LogLine& l : Log::lines())
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("spawns without end"), std::string::npos) << errors[0];
        // Either template of the cycle may be the one that reaches the limit, so both names are
        // accepted.
        EXPECT_TRUE(errors[0].find("\"selfspawn\"") != std::string::npos ||
                    errors[0].find("\"cycleA\"") != std::string::npos ||
                    errors[0].find("\"cycleB\"") != std::string::npos)
            << errors[0];
    }
}

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrameWithChildren) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "parent", "scripts": [ { "type": "EngineProbe", "label": "parent" } ],
          "children": [ { "name": "child", "tag": "kid", "scripts": [ { "type": "EngineProbe", "label": "child" } ] } ] },
        { "name": "other" } ] })");
    // Runs the starts first, so the frame after destroy() shows only what destruction changes.
    runFrames(*scene, 1, 0.02f);
    SceneObject* parent = scene->find("parent");
    // Handles are taken while the objects live. The raw parent pointer must not be used after the
    // next runFrames, which frees the object; the handles can still be asked.
    const Ref<SceneObject> parentRef = parent->ref();
    const Ref<SceneObject> childRef = scene->find("child")->ref();
    const Ref<EngineProbe> probeRef = parent->getScriptRef<EngineProbe>();
    take();

    // Marks the whole subtree at once, while the objects, their handles and the tag list stay as
    // they were until the frame ends.
    parent->destroy();
    // Still readable until the frame ends.
    ASSERT_TRUE(parentRef);
    EXPECT_TRUE(parentRef->isDestroyed());
    EXPECT_TRUE(childRef->isDestroyed());
    EXPECT_EQ(scene->findWithTag("kid"), childRef.get());

    runFrames(*scene, 1, 0.02f);
    const Trace t = take();
    // Objects marked before the frame still get their frameStep in it. The destroyed callbacks
    // follow, parent before child.
    EXPECT_EQ(only(t, "frameStep"), (Trace{"parent.frameStep", "child.frameStep"}));
    EXPECT_EQ(only(t, "destroyed"), (Trace{"parent.destroyed", "child.destroyed"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // Using an emptied handle throws rather than reaching into freed memory. That exception is
    // what lets the engine end a single callback and go on.
    EXPECT_THROW((void)parentRef->name(), MissingReference);
    EXPECT_THROW((void)probeRef->label, MissingReference);
    EXPECT_EQ(scene->findWithTag("kid"), nullptr);
    // Only "other" is left: the child went with its parent.
    EXPECT_EQ(scene->objects().size(), 1u);

    // A new object in the freed slot is not reachable through the old handle.
    SceneObject& fresh = scene->createObject("fresh");
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(fresh.ref());
}

TEST_F(SceneTest, AMissingReferenceEndsOnlyThatCallbackAndIsLoggedOnce) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "faulty", "scripts": [ { "type": "EngineProbe", "label": "faulty", "failIn": "frameStep" } ] },
        { "name": "fine", "scripts": [ { "type": "EngineProbe", "label": "fine" } ] } ] })");
    runFrames(*scene, 3, 0.02f);
    const Trace t = take();
    // Two scripts over three frames make six. The faulty probe records its entry before it fails,
    // and it is called again in the next frame in spite of the failure.
    EXPECT_EQ(only(t, "frameStep").size(), 6u);
    EXPECT_EQ(only(t, "guiPass").size(), 6u) << "the next callback of the faulty script still runs";
    // The same failure happens in three frames and is logged once, so a fault in every frame does
    // not flood the log.
    EXPECT_EQ(countLogLines(LogLevel::Error), 1);
    EXPECT_TRUE(logContains("EngineProbe.frameStep on \"faulty\": missing reference"));
}

TEST_F(SceneTest, MessagesReachEveryHandlerOnTheObject) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "target", "scripts": [ { "type": "EngineProbe" }, { "type": "EngineProbe" } ] } ] })");
    SceneObject* target = scene->find("target");
    target->sendMessage("OnPing");
    target->sendMessage("OnPing");
    // A message without a handler is allowed: it must neither throw nor count as a ping.
    target->sendMessage("NobodyHandlesThis");
    // Both scripts have the same type, so sending has to go through all of them and not stop at
    // the first match. Two pings each also rules out a message being delivered twice to one
    // script.
    for (const auto& s : target->scripts())
        EXPECT_EQ(static_cast<EngineProbe*>(s.get())->pings, 2);
}

TEST_F(SceneTest, RoutinesResumeAfterTheirWaitAndEndWithTheirObject) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "r", "scripts": [ { "type": "EngineProbe", "label": "r" } ] },
        { "name": "gone", "scripts": [ { "type": "EngineProbe", "label": "gone" } ] } ] })");
    EngineProbe* r = scene->find("r")->getScript<EngineProbe>();
    EngineProbe* gone = scene->find("gone")->getScript<EngineProbe>();
    // A wait of 0.05 s is over in the third frame, as 2 × 0.02 = 0.04 falls short and 3 × 0.02 =
    // 0.06 does not. The trace numbers that frame 2. The second wait starts there and takes three
    // frames more, to 5.
    scene->startRoutine(*r, r->waitTwice(0.05f));
    scene->startRoutine(*gone, gone->waitTwice(0.05f));
    // The object goes at the end of the first frame, before its wait of 0.05 s has passed, so its
    // routine must never resume.
    scene->find("gone")->destroy();
    // Drops what starting the routines may have recorded, which leaves only what they do in
    // frames.
    take();
    // Eight frames run past both waits, so a routine that outlived its object would have had time
    // to show itself.
    runFrames(*scene, 8, 0.02f);
    const Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "r.routine@2"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "r.routine@5"), 1);
    // rfind with position 0 tests only the start of the string, so an entry counts whatever number
    // it ends in.
    EXPECT_EQ(std::count_if(t.begin(), t.end(),
                            [](const std::string& s) { return s.rfind("gone.routine", 0) == 0; }),
              0);
}

TEST_F(SceneTest, ASceneLoadKeepsSurvivorsAndGivesFreshTemplates) {
    std::string error;
    ASSERT_TRUE(scene->loadSceneNow("first", &error)) << error;
    runFrames(*scene, 1, 0.02f);
    ASSERT_NE(scene->find("spawned"), nullptr);
    // The pointer itself is kept, to be compared with the one that the second scene's load gives.
    const ObjectDesc* firstProbe = scene->find("keeper")->getScript<EngineProbe>()->spawnOnStart.desc;

    // loadScene only asks for the load, which the next frame carries out. The bad name after it
    // must not push the valid request aside.
    scene->loadScene("second");
    scene->loadScene("../first"); // not a scene name: ignored with an error
    runFrames(*scene, 1, 0.02f);
    EXPECT_EQ(scene->sceneName(), "second");
    // The three lookups tell the cases apart: "keeper" survives the load, "local" goes with the
    // first scene and "arrival" comes with the second.
    EXPECT_NE(scene->find("keeper"), nullptr);
    EXPECT_EQ(scene->find("local"), nullptr);
    EXPECT_NE(scene->find("arrival"), nullptr);
    EXPECT_TRUE(logContains("no scene named \"../first\""));

    runFrames(*scene, 1, 0.02f);
    const ObjectDesc* secondProbe = scene->find("arrival")->getScript<EngineProbe>()->spawnOnStart.desc;
    // The keeper still holds the first template, so that memory cannot have been reused and two
    // different pointers do mean two separate reads.
    EXPECT_NE(firstProbe, secondProbe) << "each load reads its templates afresh";
    ASSERT_EQ(scene->sceneLoads().size(), 2u);
    EXPECT_EQ(scene->sceneLoads()[1].scene, "second");
    // One frame ran before the request, so the load falls in the second frame, which is number 1
    // when counting from 0.
    EXPECT_EQ(scene->sceneLoads()[1].frame, 1);
}

// Replaying scenes must not pile up their templates and styles; what a survivor holds stays usable.
TEST_F(SceneTest, SceneLoadsLetGoOfEarlierTemplatesButThoseASurvivorHolds) {
    std::string error;
    ASSERT_TRUE(scene->loadSceneNow("first", &error)) << error;
    runFrames(*scene, 1, 0.02f);
    // Keeping every load's templates would give a count that grows with each pass; five passes
    // make that plain.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(scene->loadSceneNow("second", &error)) << error;
        runFrames(*scene, 1, 0.02f);
    }
    EXPECT_EQ(scene->assets().retainedGenerations(), 1u) << "the keeper's visit only";
    // This is a reference into the keeper's own script, so it has to be used before the keeper is
    // destroyed below.
    const TemplateRef& kept = scene->find("keeper")->getScript<EngineProbe>()->spawnOnStart;
    // The template came with a scene that has been replaced several times. The copy's name and its
    // child show that the whole description is still there, not just its root.
    const Ref<SceneObject> again = scene->spawn(kept, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name(), "spawned");
    ASSERT_EQ(again->children().size(), 1u);

    // The frame carries out the destruction, and with the last holder gone the following load can
    // let go of the first scene's templates.
    scene->find("keeper")->destroy();
    runFrames(*scene, 1, 0.02f);
    ASSERT_TRUE(scene->loadSceneNow("second", &error)) << error;
    EXPECT_EQ(scene->assets().retainedGenerations(), 0u);
}

// A trigger as large as float allows covers more grid cells than an int64 counts; it still meets
// what it overlaps (the sanitizer build checks the count for overflow).
TEST_F(SceneTest, AHugeTriggerStillMeetsWhatItOverlaps) {
    // The small sphere at x = 1 lies wholly inside the huge one, so the two overlap from the first
    // step on, wherever the edge of the huge one is taken to be.
    loadTestScene(*scene, R"({"scene": "x", "objects": [
        {"name": "huge", "rigidbody": {}, "collider": {"sphere": 4e20, "trigger": true},
         "scripts": [{"type": "EngineProbe", "label": "huge"}]},
        {"name": "small", "position": [1, 0, 0], "rigidbody": {}, "collider": {"sphere": 0.5}}]})");
    runFrames(*scene, 2, 0.02f);
    const Trace t = take();
    // Searches for the one entry, since the trace also holds those of creation, start and frame
    // steps.
    EXPECT_NE(std::find(t.begin(), t.end(), "huge.trigger:small"), t.end());
}

TEST_F(SceneTest, TagIndexFollowsTagChangesAndDestruction) {
    SceneObject& a = scene->createObject("a");
    SceneObject& b = scene->createObject("b");
    SceneObject& c = scene->createObject("c");
    // Tagged in the order c, a, b but created as a, b, c, so a list that merely appended would
    // give "c" first.
    c.setTag("rock");
    a.setTag("rock");
    b.setTag("rock");
    ASSERT_EQ(scene->findAllWithTag("rock").size(), 3u);
    EXPECT_EQ(scene->findWithTag("rock"), &a) << "creation order, not tagging order";
    // From here on objects leave the list in both ways: "b" at once by taking another tag, "a"
    // only when the frame that destroyed it ends.
    b.setTag("gold");
    a.destroy();
    runFrames(*scene, 1, 0.02f);
    const auto rocks = scene->findAllWithTag("rock");
    ASSERT_EQ(rocks.size(), 1u);
    // "c" was tagged first and created last; it must stay findable when those around it in the
    // list are gone.
    EXPECT_EQ(rocks[0], &c);
    EXPECT_EQ(scene->findWithTag("gold"), &b);
    EXPECT_TRUE(scene->findAllWithTag("nothing").empty());
}

// Destroyed out of creation order, side by side and at the end: the rest keep their order.
TEST_F(SceneTest, ObjectsDestroyedInOneFrameLeaveTheRestInCreationOrder) {
    std::vector<SceneObject*> made;
    for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}) {
        made.push_back(&scene->createObject(name));
        made.back()->setTag("rock");
    }
    // Objects 1 and 2 are neighbours in the middle, 5 and 6 neighbours at the end, and the calls
    // come in neither rising nor falling order. That leaves 0, 3 and 4.
    for (const int gone : {5, 1, 6, 2})
        made[gone]->destroy();
    runFrames(*scene, 1, 0.02f);
    // The other pointers in made are dangling after the frame, so only the survivors are used from
    // here on.
    const std::vector<SceneObject*> left{made[0], made[3], made[4]};
    const auto rocks = scene->findAllWithTag("rock");
    EXPECT_EQ(std::vector<SceneObject*>(rocks.begin(), rocks.end()), left);
    std::vector<SceneObject*> objects;
    // The scene's own object list is checked as well as the tag's, since both have to close up
    // without changing order.
    for (SceneObject* o : scene->objects())
        if (o->compareTag("rock")) objects.push_back(o);
    EXPECT_EQ(objects, left);
}

// A tag's revision changes whenever its list does (an object takes the tag, or leaves by another tag or
// at the end of the frame that destroyed it), never to a value it had before, and with nothing else.
TEST_F(SceneTest, TagRevisionChangesWithItsListAndNothingElse) {
    // A tag that no object has ever had reads as revision 0.
    EXPECT_EQ(scene->tagRevision("rock"), 0u);
    std::vector<uint64_t> seen{0};
    // True only if the revision differs from every value seen so far, not just from the last. The
    // value is recorded either way, so seen.back() is the latest one looked at.
    const auto changed = [&] {
        const uint64_t now = scene->tagRevision("rock");
        const bool fresh = std::find(seen.begin(), seen.end(), now) == seen.end();
        seen.push_back(now);
        return fresh;
    };
    SceneObject& a = scene->createObject("a");
    a.setTag("rock");
    EXPECT_TRUE(changed());
    SceneObject& b = scene->createObject("b");
    b.setTag("ice");
    runFrames(*scene, 1, 0.02f);
    // "b" took the tag "ice" and a frame ran, yet the "rock" list is the same, so its revision
    // must be too.
    EXPECT_EQ(scene->tagRevision("rock"), seen.back()) << "another tag's list and a frame";
    b.setTag("rock");
    EXPECT_TRUE(changed());
    a.destroy();
    EXPECT_EQ(scene->tagRevision("rock"), seen.back()) << "listed until the end of its frame";
    runFrames(*scene, 1, 0.02f);
    EXPECT_TRUE(changed());
    // "b" leaves and then returns, which gives the list the same content as before. The revision
    // must still be new each time, or a reader that compares revisions would take the two changes
    // for none.
    b.setTag("ice");
    EXPECT_TRUE(changed());
    b.setTag("rock");
    EXPECT_TRUE(changed());
    EXPECT_EQ(scene->findAllWithTag("rock").size(), 1u);
}

TEST_F(SceneTest, TriggerEntriesReachTheColliderObjectAndItsBodyObject) {
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "mover", "position": [0, 0, -5], "rigidbody": { "mass": 1 },
          "scripts": [ { "type": "EngineProbe", "label": "mover" } ],
          "children": [ { "name": "nose", "position": [0, 0, 1], "collider": { "sphere": 0.5, "trigger": true },
                          "scripts": [ { "type": "EngineProbe", "label": "nose" } ] } ] },
        { "name": "wall", "collider": { "box": [10, 10, 1] }, "scripts": [ { "type": "EngineProbe", "label": "wall" } ] } ] })");
    // At 50 units a second a frame of 0.02 s covers 1 unit. The nose starts at z = -5 + 1 = -4, so
    // ten frames carry it into the wall at the origin.
    scene->find("mover")->body().setVelocity({0, 0, 50});
    runFrames(*scene, 10, 0.02f);
    const Trace t = take();
    Trace entries;
    for (const std::string& s : t)
        if (s.find(".trigger:") != std::string::npos) entries.push_back(s);
    // The contact is reported to the object with the collider and to the one with the body above
    // it. The wall hears of the nose, the collider that touched it, and not of the mover. Entries
    // come once, though the overlap lasts several frames.
    EXPECT_EQ(entries, (Trace{"nose.trigger:wall", "mover.trigger:wall", "wall.trigger:nose"}));
}

// Colliders follow what scripts do to transforms between steps: moving or scaling the object of a body,
// and moving an object below one. A wall at the origin; the body's own trigger at (20, 0, 0) and the
// trigger of its child "arm" 3 ahead of it.
TEST_F(SceneTest, CollidersFollowMovesAndScalesBetweenSteps) {
    // One change made between two frames, with the sorted trigger entries that the second frame
    // must then give.
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        Trace entries;
    };
    // The arm's contact also reaches the object of its body, as in the test above. There is no
    // "wall.trigger:body", which would mean that the body's own trigger touched the wall too.
    const Trace armMeetsWall{"arm.trigger:wall", "body.trigger:wall", "wall.trigger:arm"};
    const Case cases[] = {
        {"nothing changes", [](Scene&) {}, {}},
        {"the body's object moves",
         [](Scene& s) {
             // The arm sits 3 ahead on z, so it lands at the origin, inside the wall, while the
             // body's own trigger stops short of it.
             s.find("body")->setPosition({0, 0, -3});
         },
         armMeetsWall},
        {"the body's object turns",
         [](Scene& s) {
             // A yaw of 270 degrees turns the arm's offset from (0, 0, 3) to (-3, 0, 0), which
             // puts it at x = 7 - 3 = 4. The wall ends at x = 5, so the arm is in it and the
             // body's trigger, from 6.5 on, is not. Without the turn the arm would miss.
             s.find("body")->setPosition({7, 0, 0});
             s.find("body")->setRotation(yawRotation(270.0f));
         },
         armMeetsWall},
        {"the body's object grows",
         [](Scene& s) { s.find("body")->setLocalScale(Vec3(50.0f)); },
         {"body.trigger:wall", "wall.trigger:body"}},
        {"the child moves",
         [](Scene& s) {
             // The local offset of -20 cancels the body's x of 20, so the arm alone comes to the
             // origin. The body's object has not moved, so the change must be noticed on the
             // child.
             s.find("body")->findChild("arm")->setLocalPosition({-20, 0, 0});
         },
         armMeetsWall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so the last case's contacts cannot hide or add entries.
        scene = makeTestScene(PROSPECTOR_FIXTURES);
        loadTestScene(*scene, R"({ "scene": "s", "objects": [
            { "name": "body", "position": [20, 0, 0], "rigidbody": {}, "collider": { "sphere": 0.5, "trigger": true },
              "scripts": [ { "type": "EngineProbe", "label": "body" } ],
              "children": [ { "name": "arm", "position": [0, 0, 3], "collider": { "sphere": 0.5, "trigger": true },
                              "scripts": [ { "type": "EngineProbe", "label": "arm" } ] } ] },
            { "name": "wall", "collider": { "box": [10, 10, 1] }, "scripts": [ { "type": "EngineProbe", "label": "wall" } ] } ] })");
        // The first frame puts the colliders in the physics where the file has them; only then
        // does the change test that they follow.
        runFrames(*scene, 1, 0.02f);
        take();
        c.change(*scene);
        runFrames(*scene, 1, 0.02f);
        Trace entries;
        for (const std::string& s : take())
            if (s.find(".trigger:") != std::string::npos) entries.push_back(s);
        // The order of the entries is not part of this test, and sorting makes it match the lists
        // written out above.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.entries);
    }
}

// Setting position and rotation together leaves the very bits of setting the rotation, then the
// position: on an object at the root and below a turned, scaled parent, with and without a body.
TEST_F(SceneTest, PositionAndRotationTogetherMatchTheTwoSettersBitForBit) {
    scene = makeTestScene();
    // The parent's turn and uneven scale make the conversion to local values round, so arithmetic
    // done in another order would show in the last bits.
    loadTestScene(*scene, R"({ "scene": "s", "objects": [
        { "name": "parent", "position": [3, 1, -2], "rotation": [10, 40, 5], "scale": [2, 1.5, 0.5], "children": [
            { "name": "childA", "rigidbody": {} }, { "name": "childB", "rigidbody": {} },
            { "name": "plainA" }, { "name": "plainB" } ] },
        { "name": "rootA", "rigidbody": {} }, { "name": "rootB", "rigidbody": {} } ] })");
    const Vec3 p(4.25f, -1.5f, 7.125f);
    const Quat q = eulerToQuat({12.5f, 200.25f, -33.0f});
    const auto named = [this](const std::string& name) {
        SceneObject* const root = scene->find(name);
        return root ? root : scene->find("parent")->findChild(name);
    };
    // The three pairs cover a body below the parent, no body below the parent, and a body at the
    // root.
    for (const char* pair : {"child", "plain", "root"}) {
        SCOPED_TRACE(pair);
        SceneObject* const a = named(std::string(pair) + "A");
        SceneObject* const b = named(std::string(pair) + "B");
        ASSERT_TRUE(a && b);
        // The reference order is rotation first, then position; the combined setter is held to
        // exactly this order.
        a->setRotation(q);
        a->setPosition(p);
        b->setPositionAndRotation(p, q);
        // Bits are compared because == would let 0 and -0 pass as equal.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(a->localPosition()[k]),
                      std::bit_cast<uint32_t>(b->localPosition()[k]));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(a->localRotation()[k]),
                      std::bit_cast<uint32_t>(b->localRotation()[k]));
        // Where there is a body, its pose in the physics must match as well: an object can have
        // the right transform and still leave its body with other bits.
        if (!a->hasBody()) continue;
        const Pose pa = scene->physics().bodyPose(a->bodyHandle());
        const Pose pb = scene->physics().bodyPose(b->bodyHandle());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(pa.position[k]), std::bit_cast<uint32_t>(pb.position[k]));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(pa.rotation[k]), std::bit_cast<uint32_t>(pb.rotation[k]));
    }
}

// Two triggers that each destroy themselves on contact: both sides of their contact see the other live,
// whichever was created first.
TEST_F(SceneTest, BothSidesOfAContactSeeItBeforeEitherSideDestroys) {
    // Both spheres have radius 1 and their centres are 0.5 apart, so they overlap from the start
    // and meet in the first frame.
    const std::string a =
        R"({ "name": "a", "rigidbody": { "mass": 1 }, "collider": { "sphere": 1, "trigger": true },
          "scripts": [ { "type": "EngineProbe", "label": "a", "vanishOnTrigger": true } ] })";
    const std::string b = R"({ "name": "b", "position": [0.5, 0, 0], "rigidbody": { "mass": 1 },
          "collider": { "sphere": 1, "trigger": true },
          "scripts": [ { "type": "EngineProbe", "label": "b", "vanishOnTrigger": true } ] })";
    // Whichever side is told first destroys itself before the other is told. Running both file
    // orders puts each of them in that place once.
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "a created first" : "b created first");
        scene = makeTestScene();
        loadTestScene(*scene,
                      R"({ "scene": "s", "objects": [)" + (aFirst ? a + "," + b : b + "," + a) + "]}");
        take();
        runFrames(*scene, 1, 0.02f);
        Trace entries;
        for (const std::string& s : take())
            if (s.find(".trigger:") != std::string::npos) entries.push_back(s);
        std::sort(entries.begin(), entries.end());
        // Both entries must be there: if the first destruction took effect at once, the second
        // side would have nothing left to be told of.
        EXPECT_EQ(entries, (Trace{"a.trigger:b", "b.trigger:a"}));
        // The destruction still happens within the same frame, after both sides were told.
        EXPECT_EQ(scene->find("a"), nullptr);
        EXPECT_EQ(scene->find("b"), nullptr);
    }
}

TEST(SceneReader, ErrorsNameFileObjectFieldAndWhatWasFound) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    std::string error;
    EXPECT_FALSE(scene->loadSceneNow("broken", &error));
    // The checks take the message apart piece by piece: the file, the path of object names down to
    // the child, the field, and what stood there.
    EXPECT_NE(error.find("Assets/Scenes/broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("holder/deep"), std::string::npos) << error;
    EXPECT_NE(error.find("\"value\""), std::string::npos) << error;
    EXPECT_NE(error.find("expected an integer, found string \"seven\""), std::string::npos) << error;

    // A whole scene text and a part of the message it must be refused with.
    struct Case {
        std::string json;
        std::string message;
    };
    std::string deepChildren = R"({"scene":"x","objects":[)";
    // 10000 levels are far past the limit of 64. A reader that recursed without a limit could run
    // out of stack here instead of returning an error.
    for (int i = 0; i < 10000; ++i)
        deepChildren += R"({"name":"n","children":[)";
    deepChildren += std::string(10000, ']') + "}";
    for (int i = 0; i < 10000; ++i)
        deepChildren += "]}";
    // Faults of the text itself are given with a line: 1e400 stands on the third line, hence
    // "case.json:3". Faults of a value are given with object and field: 1e39 fits a double but not
    // a float, whose largest value is about 3.4e38, so the number parses and the field refuses it.
    // A long number is cut in the message, 1 and 400 zeros to 1 and 39 zeros. The 200000 brackets
    // are never closed and still give the nesting error, so depth is checked while reading, even
    // in a comment.
    const Case cases[] = {
        {deepChildren, "case.json:1: nesting deeper than 64 levels"},
        {R"({"scene":"x","objects":[{"name":"o","comment":)" + std::string(200000, '[') + "}]}",
         "case.json:1: nesting deeper than 64 levels"},
        {"{\"scene\":\"x\",\n\"objects\":[\n{\"name\":\"o\",\"position\":[0,0,1e400]}]}",
         "case.json:3: number 1e400 is beyond the range of a double"},
        // No exponent, but more digits than a double's range: 1 and 400 zeros.
        {R"({"scene":"x","objects":[{"name":"o","position":[0,0,1)" + std::string(400, '0') + "]}]}",
         "case.json:1: number 1" + std::string(39, '0') + " is beyond the range of a double"},
        {R"({"scene":"x","objects":[{"name":"o","position":[0,0,1e39]}]})",
         "case.json: object \"o\": field \"position\": expected an array of 3 numbers (finite, within float "
         "range)"},
        {R"({"scene":"x","objects":[{"name":"o","rigidbody":{"drag":-1e39}}]})",
         "object \"o\": field \"rigidbody.drag\": expected a finite number within float range"},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"NoSuchScript"}]}]})",
         "unknown script type \"NoSuchScript\""},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","speed":3}]}]})",
         "\"speed\": unknown field of EngineProbe"},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","pings":3}]}]})",
         "private field"},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","target":"@nobody"}]}]})",
         "\"target\": expected an object of this file, found \"@nobody\""},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","spawnOnStart":"template:../x"}]}]})",
         "invalid template name"},
        {R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","spawnOnStart":"probe"}]}]})",
         "expected a template reference"},
        {R"({"scene":"x","objects":[{"name":"o","colour":[1,2,3]}]})",
         "object \"o\": field \"colour\": unknown field"},
        {R"({"scene":"x","objects":[{"name":"o","spares":3}]})",
         "object \"o\": field \"spares\": unknown field"},
        {R"({"scene":"x","objects":[{"name":"o","collider":{"sphere":1,"box":[1,1,1]}}]})", "exactly one of"},
        {R"({"scene":"x","objects":[{"name":"o","rigidbody":{"drag":"high"}}]})",
         "\"rigidbody.drag\": expected a number"},
        {R"({"scene":"x","objects":[{"name":"o"}]} trailing)", "not valid JSON"},
        {R"({"scene":"x","objects":[{"name":"o","audio":[{"clip":"sound:shot"}]}]})",
         "object \"o\": field \"audio[0].clip\""},
    };
    for (const Case& c : cases) {
        // Some of these texts run to many thousands of characters, so only the start is shown when
        // a case fails.
        SCOPED_TRACE(c.json.substr(0, 80));
        // Without this the message of the case before could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(scene->loadSceneText(c.json, "case.json", &error));
        EXPECT_NE(error.find("case.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << "message: " << error;
    }
    EXPECT_EQ(scene->sceneName(), "") << "a scene that fails to read is not loaded";
}

} // namespace

// What was found is cut short in messages; the cut must not split a character, or the message (and
// every dump of the log that holds it) would not be UTF-8.
TEST(SceneReader, ShortenedValuesInMessagesStayUtf8) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    // These take two, three and four bytes in UTF-8. A cut at a fixed number of bytes can fall
    // inside one: 40 bytes, for example, would be 13 euro signs and one byte of the next.
    for (const char* character : {"\u00e9", "\u20ac", "\U0001F680"}) {
        SCOPED_TRACE(character);
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += character;
        std::string error;
        EXPECT_FALSE(scene->loadSceneText(
            R"({"scene":"x","objects":[{"name":"o","scripts":[{"type":"EngineProbe","value":")" + text +
                R"("}]}]})",
            "case.json", &error));
        // The text is given to a field that wants an integer, which makes the loader quote it in
        // its message.
        EXPECT_NE(error.find("expected an integer, found string"), std::string::npos) << error;
        EXPECT_NE(error.find("..."), std::string::npos) << error;
        // dump() throws on a string that is not valid UTF-8, so it serves as the check for a split
        // character.
        EXPECT_NO_THROW((void)nlohmann::json(error).dump());
    }
}

TEST(SceneReader, ObjectCommentIsANoteTheLoaderIgnoresButMustBeText) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    loadTestScene(*scene, R"({"scene": "x", "objects": [
        {"name": "o", "comment": "the root", "position": [1, 2, 3],
         "children": [{"name": "c", "comment": "a child", "rotation": [0, 180, 0]}]}]})");
    const SceneObject* o = scene->find("o");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->position(), Vec3(1, 2, 3));
    ASSERT_EQ(o->children().size(), 1u);
    EXPECT_EQ(o->children()[0]->name(), "c");
    // The angle is worked out from the stored rotation, so it is compared with a tolerance.
    EXPECT_NEAR(o->children()[0]->eulerAngles().y, 180.0f, 1e-3f);

    std::string error;
    EXPECT_FALSE(scene->loadSceneText(
        R"({"scene": "x", "objects": [{"name": "o", "children": [{"name": "c", "comment": 3}]}]})",
        "case.json", &error));
    // A comment has no effect on the object but its type is still checked, in children too, and
    // the message gives the path "o/c".
    EXPECT_NE(error.find("case.json: object \"o/c\": field \"comment\": expected a string, found"),
              std::string::npos)
        << error;
}
