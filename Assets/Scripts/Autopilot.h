#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "PlaneGrid.h"
#include "engine/scene/Script.h"

class Ship;

// A pilot for soak runs and balance measurements: flies the ship it sits on through the ship's own
// public operations (turn, thrust, fire), as a player's controls do, from what it sees in the scene.
// It hunts the nearest target, collects gold, shoots whatever lies in its line of fire and gets out of
// the way of enemy beams and of anything about to ram it. It draws nothing at random, so a run is as
// reproducible as the seed that laid the level. The app attaches it to the ship under --autopilot.
class Autopilot : public Script {
    SCRIPT_CLASS(Autopilot)

public:
    static void describe(FieldTable<Autopilot>& t);

    void sceneStart() override;
    void frameStep() override;

private:
    // What the ship is doing this frame step, and where it is heading.
    struct Plan {
        Vec3 steer{0.0f}; // wanted change of velocity
        Vec3 face{0.0f};  // wanted facing; zero faces along `steer`
    };

    // What the pilot sees of a target or an enemy in this frame step, read once for all the scans that
    // follow: nothing it looks at moves or goes before it has flown.
    struct Seen {
        const SceneObject* object;
        Vec3 position;
        Vec3 velocity;
        float radius;
    };
    void look();
    // Visits, in the order of targetsSeen, every target inside the rectangle from `low` to `high` on the
    // playfield plane, and maybe some outside it; all of them while there are too few for the grid to pay.
    template <class Visit> void visitTargetsIn(const Vec3& low, const Vec3& high, Visit visit) const;
    // A cost no less than that of the cheapest target (see nearestTarget), from the targets nearest `at`.
    float costBound(const Vec3& at, const Vec3& nose) const;
    Plan planGoal();
    void planAttack(const SceneObject& target, Plan& plan) const;
    void planGold(const SceneObject& piece, Plan& plan) const;
    void avoidCollisions(Plan& plan) const;
    void evadeBigEnemies(Plan& plan) const;
    bool dodgeEnemyBeams(Plan& plan) const;
    void fly(const Plan& plan) const;
    void turnToward(const Vec3& direction) const;
    bool shotWouldHit() const;
    bool mayShoot(const Seen& seen, bool isTarget) const;
    bool timeForGold(const SceneObject& lastTarget) const;

    // The cheapest target to reach (the way and the turn).
    const SceneObject* nearestTarget() const;
    // The nearest live gold piece, on the playfield plane.
    const SceneObject* nearestGold() const;
    Vec3 velocityOf(const SceneObject& o) const;
    bool timeToSpare() const;
    float secondsLeft() const;

    Ship* ship = nullptr;
    float flown = 0.0f; // seconds since the level began
    int targets = 0;    // targets left, counted at the start of each frame step
    std::vector<Seen> targetsSeen;
    std::vector<Seen> huntersSeen;
    std::vector<Seen> bigEnemiesSeen;
    // Where the targets lie, and bounds on how fast and how big one is, while there are many of them.
    bool targetsIndexed = false;
    PlaneGrid targetGrid;
    float fastestTarget = 0.0f;
    float biggestTarget = 0.0f;
    mutable std::vector<uint32_t> nearTargets;
    bool goldLeft = false;
    std::string mode; // "attack", "hunter", "gold", "dodge" or "idle", for dumps
};
