// Physics step of a busy level at 100 ... 100 000 bodies: our PhysicsWorld against Bullet and Box2D
// on the same trigger workload.
//
// The workload: spheres and axis-aligned boxes moving on the x-z plane, one in five a trigger, on a
// square field whose area grows with the body count (constant density), framed by four static
// trigger borders. Every body turns back every kTurnEvery steps, so the crowd stays on the field.
// All three engines move the bodies with the same float operations (p += v·h), so for the same seed
// they see the same poses and must report the same number of trigger entries; the "entries" counter
// is that number over the first kCountedSteps steps (which also serve as warm-up). The time is that
// of later steps; "per_body" is the time per body per step.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kTurnEvery = 100;
constexpr int kCountedSteps = 200;
constexpr float kAreaPerBody = 16.0f;
constexpr float kBorderThickness = 2.0f;
constexpr float kBorderHeight = 10.0f;
constexpr float kBodyHeight = 2.0f; // boxes' extent along y
constexpr uint32_t kSeed = 20240611;

struct MovingBody {
    float x, z;
    float vx, vz;
    bool isBox;
    float radius;       // sphere
    float halfX, halfZ; // box
    bool trigger;
};

struct BorderBox {
    float x, z;
    float halfX, halfZ;
};

struct Workload {
    std::vector<MovingBody> moving;
    std::vector<BorderBox> borders;
};

Workload makeWorkload(int count, uint32_t seed) {
    const float side = std::sqrt(kAreaPerBody * static_cast<float>(count));
    const float half = 0.5f * side;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-half, half);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * kPi);
    std::uniform_real_distribution<float> speed(1.0f, 6.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.0f);
    Workload workload;
    for (int i = 0; i < count; ++i) {
        MovingBody mover{};
        mover.x = coordinate(random);
        mover.z = coordinate(random);
        const float a = angle(random);
        const float s = speed(random);
        mover.vx = s * std::cos(a);
        mover.vz = s * std::sin(a);
        mover.isBox = i % 2 == 1;
        mover.radius = size(random);
        mover.halfX = size(random);
        mover.halfZ = size(random);
        mover.trigger = i % 5 == 0;
        workload.moving.push_back(mover);
    }
    // Left, right, near and far borders; they leave the corners open so they never touch each other.
    const float offset = half + 0.5f * kBorderThickness;
    const float thick = 0.5f * kBorderThickness;
    workload.borders = {{-offset, 0, thick, half},
                        {offset, 0, thick, half},
                        {0, -offset, half, thick},
                        {0, offset, half, thick}};
    return workload;
}

// Collision groups shared by the peers: only pairs with a trigger are looked at.
constexpr int kSolidGroup = 1;
constexpr int kMovingTriggerGroup = 2;
constexpr int kBorderGroup = 4;
constexpr int kSolidMask = kMovingTriggerGroup | kBorderGroup;
constexpr int kMovingTriggerMask = kSolidGroup | kMovingTriggerGroup | kBorderGroup;
constexpr int kBorderMask = kSolidGroup | kMovingTriggerGroup;

// --- ours ----------------------------------------------------------------------------------------

class OurWorld {
public:
    explicit OurWorld(const Workload& workload) {
        for (const MovingBody& mover : workload.moving) {
            const BodyHandle body = world.createBody(BodySettings{}, Pose{Vec3(mover.x, 0, mover.z)});
            world.setVelocity(body, Vec3(mover.vx, 0, mover.vz));
            ColliderShape shape;
            shape.kind = mover.isBox ? ShapeKind::Box : ShapeKind::Sphere;
            shape.radius = mover.radius;
            shape.size = Vec3(2 * mover.halfX, kBodyHeight, 2 * mover.halfZ);
            world.createCollider(shape, mover.trigger, body, Pose{}, Vec3(1.0f), 0);
            bodies.push_back(body);
        }
        for (const BorderBox& border : workload.borders) {
            ColliderShape shape;
            shape.kind = ShapeKind::Box;
            shape.size = Vec3(2 * border.halfX, kBorderHeight, 2 * border.halfZ);
            world.createCollider(shape, true, BodyHandle{}, Pose{Vec3(border.x, 0, border.z)}, Vec3(1.0f), 0);
        }
    }

    int64_t step() {
        if (steps > 0 && steps % kTurnEvery == 0)
            for (const BodyHandle body : bodies)
                world.setVelocity(body, -world.velocity(body));
        ++steps;
        entries.clear();
        world.step(kStep, entries);
        return static_cast<int64_t>(entries.size());
    }

private:
    PhysicsWorld world;
    std::vector<BodyHandle> bodies;
    std::vector<TriggerEntry> entries;
    int steps = 0;
};

// --- Bullet --------------------------------------------------------------------------------------

// A collision world without dynamics: the bodies are moved here, the touching pairs are read from
// the contact manifolds and diffed against the previous step's.
class BulletWorld {
public:
    explicit BulletWorld(const Workload& workload)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {
        world.setForceUpdateAllAabbs(false);
        // The default configuration sends sphere-box pairs through the general convex test, which
        // loses deep overlaps with the long borders now and then; the exact sphere-box test is
        // Bullet's own, only switched off by default.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        for (const MovingBody& mover : workload.moving) {
            shapes.push_back(mover.isBox
                                 ? std::unique_ptr<btCollisionShape>(new btBoxShape(
                                       btVector3(mover.halfX, 0.5f * kBodyHeight, mover.halfZ)))
                                 : std::unique_ptr<btCollisionShape>(new btSphereShape(mover.radius)));
            // A box's margin rounds its corners for spheres; sharp boxes are what the others test.
            shapes.back()->setMargin(0.0f);
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            object->getWorldTransform().setIdentity();
            object->getWorldTransform().setOrigin(btVector3(mover.x, 0, mover.z));
            object->setUserIndex(static_cast<int>(objects.size()));
            world.addCollisionObject(object.get(), mover.trigger ? kMovingTriggerGroup : kSolidGroup,
                                     mover.trigger ? kMovingTriggerMask : kSolidMask);
            objects.push_back(std::move(object));
            motions.push_back({mover.x, mover.z, mover.vx, mover.vz});
        }
        for (const BorderBox& border : workload.borders) {
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(border.halfX, 0.5f * kBorderHeight, border.halfZ)));
            shapes.back()->setMargin(0.0f);
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            object->getWorldTransform().setIdentity();
            object->getWorldTransform().setOrigin(btVector3(border.x, 0, border.z));
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object->setActivationState(ISLAND_SLEEPING);
            object->setUserIndex(static_cast<int>(objects.size()));
            world.addCollisionObject(object.get(), kBorderGroup, kBorderMask);
            objects.push_back(std::move(object));
        }
    }

    ~BulletWorld() {
        for (const auto& object : objects)
            world.removeCollisionObject(object.get());
    }

    int64_t step() {
        const bool turn = steps > 0 && steps % kTurnEvery == 0;
        ++steps;
        for (size_t i = 0; i < motions.size(); ++i) {
            Motion& m = motions[i];
            if (turn) {
                m.vx = -m.vx;
                m.vz = -m.vz;
            }
            m.x += m.vx * kStep;
            m.z += m.vz * kStep;
            objects[i]->getWorldTransform().setOrigin(btVector3(m.x, 0, m.z));
        }
        world.performDiscreteCollisionDetection();
        touching.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            bool touches = false;
            for (int c = 0; c < manifold->getNumContacts() && !touches; ++c)
                touches = manifold->getContactPoint(c).getDistance() <= 0.0f;
            if (!touches) continue;
            const uint64_t a = static_cast<uint32_t>(manifold->getBody0()->getUserIndex());
            const uint64_t b = static_cast<uint32_t>(manifold->getBody1()->getUserIndex());
            touching.push_back(a < b ? a << 32 | b : b << 32 | a);
        }
        std::sort(touching.begin(), touching.end());
        int64_t entered = 0;
        auto before = previous.begin();
        for (const uint64_t pair : touching) {
            while (before != previous.end() && *before < pair)
                ++before;
            if (before == previous.end() || *before != pair) ++entered;
        }
        std::swap(previous, touching);
        return entered;
    }

private:
    struct Motion {
        float x, z, vx, vz;
    };

    btDefaultCollisionConfiguration configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Motion> motions;
    std::vector<uint64_t> touching;
    std::vector<uint64_t> previous;
    int steps = 0;
};

// --- Box2D ---------------------------------------------------------------------------------------

class BeginCounter : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++begun; }
    int64_t begun = 0;
};

// The x-z plane as Box2D's plane: sensor fixtures on dynamic bodies without gravity, sleep or rotation.
// Box2D tests the overlaps of the poses it starts a step with, then moves the bodies; so it starts
// one step ahead (the poses our first step ends with) and turns the bodies one step earlier.
class Box2dWorld {
public:
    explicit Box2dWorld(const Workload& workload) : world(b2Vec2(0.0f, 0.0f)) {
        world.SetAllowSleeping(false);
        world.SetContactListener(&counter);
        for (const MovingBody& mover : workload.moving) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(mover.x + mover.vx * kStep, mover.z + mover.vz * kStep);
            def.linearVelocity.Set(mover.vx, mover.vz);
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            addFixture(body, mover.isBox, mover.radius, mover.halfX, mover.halfZ,
                       mover.trigger ? kMovingTriggerGroup : kSolidGroup,
                       mover.trigger ? kMovingTriggerMask : kSolidMask);
            b2MassData mass{1.0f, b2Vec2(0.0f, 0.0f), 0.0f};
            body->SetMassData(&mass);
            bodies.push_back(body);
        }
        for (const BorderBox& border : workload.borders) {
            b2BodyDef def;
            def.position.Set(border.x, border.z);
            addFixture(world.CreateBody(&def), true, 0.0f, border.halfX, border.halfZ, kBorderGroup,
                       kBorderMask);
        }
    }

    int64_t step() {
        ++steps;
        if (steps % kTurnEvery == 0)
            for (b2Body* body : bodies)
                body->SetLinearVelocity(-body->GetLinearVelocity());
        const int64_t before = counter.begun;
        world.Step(kStep, 8, 3);
        return counter.begun - before;
    }

private:
    static void addFixture(b2Body* body, bool isBox, float radius, float halfX, float halfZ, int group,
                           int mask) {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2PolygonShape box;
        box.SetAsBox(halfX, halfZ);
        box.m_radius = 0.0f; // no skin: the exact box, as in the other two
        b2FixtureDef fixture;
        fixture.shape = isBox ? static_cast<const b2Shape*>(&box) : &circle;
        fixture.isSensor = group != kSolidGroup;
        fixture.filter.categoryBits = static_cast<uint16_t>(group);
        fixture.filter.maskBits = static_cast<uint16_t>(mask);
        body->CreateFixture(&fixture);
    }

    b2World world;
    BeginCounter counter;
    std::vector<b2Body*> bodies;
    int steps = 0;
};

// --- the benchmark -------------------------------------------------------------------------------

template <class World> void physicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world(makeWorkload(count, kSeed));
    int64_t counted = 0;
    for (int i = 0; i < kCountedSteps; ++i)
        counted += world.step();
    int64_t later = 0;
    for (auto _ : state)
        later += world.step();
    benchmark::DoNotOptimize(later);
    state.counters["entries"] = static_cast<double>(counted);
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bodyCounts(benchmark::internal::Benchmark* b) {
    for (const int count : {100, 1000, 10000, 100000})
        b->Arg(count);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(physicsStep<OurWorld>)->Name("PhysicsStep/ours")->Apply(bodyCounts);
BENCHMARK(physicsStep<BulletWorld>)->Name("PhysicsStep/bullet")->Apply(bodyCounts);
BENCHMARK(physicsStep<Box2dWorld>)->Name("PhysicsStep/box2d")->Apply(bodyCounts);

} // namespace
BENCHMARK_MAIN();
