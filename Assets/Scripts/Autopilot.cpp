#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "Ship.h"
#include "Tags.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(Autopilot);

namespace {

// What the pilot knows of the game, as a player learns it.
constexpr float kLevelSeconds = 64.0f;   // the 4-second countdown, then the 60-second clock
constexpr float kBeamSpeed = 60.0f;      // the player's beam, relative to the ship, out of the nose
constexpr float kBeamLifetime = 1.9f;    // seconds a beam flies, a little short of its 2
constexpr float kMuzzleAhead = 1.5f;     // where the beams leave, ahead of the ship's centre
constexpr float kShipRadius = 1.2f;      // the ship's trigger
constexpr float kEnemyBeamRadius = 0.9f; // half an enemy beam's length (0.6) and a margin

// How it flies.
constexpr float kStandOff = 16.0f;         // distance it keeps from a target it shoots at
constexpr float kCruise = 26.0f;           // top speed it asks for on the way to a target
constexpr float kGoldSpeed = 16.0f;        // top speed toward gold
constexpr float kGoldFacing = 10.0f;       // closer than this it faces the piece it flies at
constexpr float kHunterAlert = 30.0f;      // a mini enemy closer than this is shot first
constexpr float kBigEnemyRange = 85.0f;    // a big enemy fires within 80
constexpr float kCrossingSpeed = 12.0f;    // speed across a big enemy's line of fire
constexpr float kBigEnemyKeepOff = 22.0f;  // distance it keeps from a big enemy
constexpr float kLookAhead = 1.0f;         // seconds ahead it looks for collisions
constexpr float kDodgeAhead = 1.2f;        // seconds ahead it looks for enemy beams
constexpr float kTurnGain = 0.6f;          // share of the heading error closed per frame step
constexpr float kThrustCone = 0.4f;        // cosine: thrust only when the steer lies this close to the nose
constexpr float kLastTargetReserve = 8.0f; // seconds kept in hand before the last target is shot,
constexpr float kReserveSpeed = 12.0f;     // besides the flight to it at this speed
constexpr float kSecondsPerTarget = 3.0f;  // what a target costs, flight and shots, roughly
constexpr float kGoldOnTheWay = 5.0f;      // gold this close is always taken
constexpr float kAnywhere = std::numeric_limits<float>::max();
// The targets are looked up by place only when there are at least this many. A played level has 20 to
// 40; up to about ten thousand, a full scan of a list that stays in the cache costs less than binning.
constexpr size_t kIndexedTargets = 16384;
constexpr float kReachSlack = 1.0f; // added to every reach looked up, for the rounding of the distances
constexpr size_t kFetchAhead = 8;   // objects fetched this many places ahead of a pass over them
const Vec3 kUp(0.0f, 1.0f, 0.0f);

Vec3 flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

// What reaching `target` from `at` with the nose along `nose` costs: the way, and the turn when it lies
// behind the nose.
float costOf(const Vec3& target, const Vec3& at, const Vec3& nose) {
    const Vec3 r = flat(target - at);
    const float d = glm::length(r);
    const float turn = d > 1e-4f ? 1.0f - glm::dot(r / d, nose) : 0.0f;
    return d + 10.0f * turn;
}

float radiusOf(const SceneObject& o) {
    return std::max(0.5f * o.lossyScale().x, 0.5f);
}

// From the scene's physics: the object's own way to it lies on another cache line than its body handle.
Vec3 velocityIn(const PhysicsWorld& world, const SceneObject& o) {
    return o.hasBody() ? world.velocity(o.bodyHandle()) : Vec3(0.0f);
}

bool alive(const SceneObject* o) {
    return o != nullptr && !o->isDestroyed();
}

// Time of closest approach (clamped to [0, horizon]) of a point at `r` moving at `w`, and the miss
// vector at that time.
Vec3 closestApproach(const Vec3& r, const Vec3& w, float horizon, float& t) {
    const float ww = glm::dot(w, w);
    t = ww > 1e-6f ? std::clamp(-glm::dot(r, w) / ww, 0.0f, horizon) : 0.0f;
    return r + w * t;
}

// The direction a beam leaving `from` at kBeamSpeed (plus `shooter`'s velocity) must take to meet a
// target at `at` moving at `u`; the plain direction when no interception exists.
Vec3 interceptDirection(const Vec3& from, const Vec3& shooter, const Vec3& at, const Vec3& u) {
    const Vec3 r = flat(at - from);
    const Vec3 w = flat(u - shooter);
    // |r + w t| = s t  →  (w·w − s²) t² + 2 (r·w) t + r·r = 0
    const float a = glm::dot(w, w) - kBeamSpeed * kBeamSpeed;
    const float b = 2.0f * glm::dot(r, w);
    const float c = glm::dot(r, r);
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f || std::abs(a) < 1e-6f) return glm::normalize(r + Vec3(0, 0, 1e-6f));
    const float t = (-b - std::sqrt(disc)) / (2.0f * a);
    const Vec3 aim = r + w * std::max(t, 0.0f);
    return glm::length(aim) > 1e-4f ? glm::normalize(aim) : glm::normalize(r + Vec3(0, 0, 1e-6f));
}

// The item nearest to `at` on the playfield plane and closer than `within` (the first of equals);
// nullptr when none. look(item, position) gives an item's position, or false to pass it by. The root is
// taken only of a squared distance no greater than the best one's: the root of a greater one is never
// less than the best distance, so the answer is the one the roots give.
template <class Items, class Look>
auto nearestOf(const Items& items, const Vec3& at, float within, Look look) -> decltype(&*items.begin()) {
    decltype(&*items.begin()) best = nullptr;
    float bestDistance = within;
    float bestSquared = std::numeric_limits<float>::infinity();
    Vec3 position(0.0f);
    for (const auto& item : items) {
        if (!look(item, position)) continue;
        const Vec3 r = flat(position - at);
        const float squared = glm::dot(r, r);
        if (!(squared <= bestSquared)) continue;
        const float d = std::sqrt(squared);
        if (d < bestDistance) {
            bestDistance = d;
            bestSquared = squared;
            best = &item;
        }
    }
    return best;
}

} // namespace

void Autopilot::describe(FieldTable<Autopilot>& t) {
    t.readOnly("flown", &Autopilot::flown).readOnly("mode", &Autopilot::mode);
}

void Autopilot::sceneStart() {
    ship = object().getScript<Ship>();
    mode = "idle";
    // Room for what a level shows at once, so that a frame step allocates nothing.
    constexpr size_t kRoom = 256;
    for (std::vector<Seen>* seen : {&targetsSeen, &huntersSeen, &bigEnemiesSeen})
        seen->reserve(kRoom);
}

void Autopilot::frameStep() {
    flown += deltaTime();
    if (ship == nullptr || ship->isGameOver) {
        mode = "idle";
        return;
    }
    look();
    Plan plan = planGoal();
    evadeBigEnemies(plan);
    avoidCollisions(plan);
    if (dodgeEnemyBeams(plan)) mode = "dodge";
    fly(plan);
    if (shotWouldHit()) ship->Fire();
}

// Reads the live targets and enemies once a frame step, for every scan after it.
void Autopilot::look() {
    const PhysicsWorld& world = scene().physics();
    const auto see = [this, &world](std::string_view tag, std::vector<Seen>& seen) {
        seen.clear();
        const std::span<SceneObject* const> tagged = scene().findAllWithTag(tag);
        for (size_t i = 0; i < tagged.size(); ++i) {
            // The objects lie apart in memory: the ones some places ahead are fetched early.
            if (i + kFetchAhead < tagged.size()) __builtin_prefetch(tagged[i + kFetchAhead]);
            const SceneObject* const o = tagged[i];
            if (!alive(o)) continue;
            // Filled in place: a whole record built aside and copied in stalls on its own stores.
            Seen& s = seen.emplace_back();
            s.object = o;
            s.position = o->position();
            s.velocity = velocityIn(world, *o);
            s.radius = radiusOf(*o);
        }
    };
    see(Tags::kAsteroid, targetsSeen);
    see(Tags::kMiniEnemy, huntersSeen);
    see(Tags::kBigEnemy, bigEnemiesSeen);
    targets = static_cast<int>(targetsSeen.size());
    targetsIndexed = targetsSeen.size() >= kIndexedTargets;
    if (!targetsIndexed) return;
    fastestTarget = 0.0f;
    biggestTarget = 0.0f;
    for (const Seen& s : targetsSeen) {
        fastestTarget = std::max(fastestTarget, glm::length(flat(s.velocity)));
        biggestTarget = std::max(biggestTarget, s.radius);
    }
    targetGrid.build(targetsSeen.size(), [this](size_t i) { return targetsSeen[i].position; });
}

template <class Visit> bool Autopilot::visitTargetsIn(const Vec3& low, const Vec3& high, Visit visit) const {
    if (!targetsIndexed) {
        for (const Seen& o : targetsSeen)
            if (visit(o)) return true;
        return false;
    }
    nearTargets.clear();
    targetGrid.gather(low, high, nearTargets);
    std::sort(nearTargets.begin(), nearTargets.end());
    for (const uint32_t i : nearTargets)
        if (visit(targetsSeen[i])) return true;
    return false;
}

// A mini enemy close by first; gold when it is on the way, or near and the clock allows; else the
// nearest target.
Autopilot::Plan Autopilot::planGoal() {
    const Seen* const nearHunter =
        nearestOf(huntersSeen, object().position(), kHunterAlert, [](const Seen& s, Vec3& position) {
            position = s.position;
            return true;
        });
    const SceneObject* const hunter = nearHunter != nullptr ? nearHunter->object : nullptr;
    const SceneObject* const target = nearestTarget();
    const SceneObject* const gold = nearestGold();
    goldLeft = gold != nullptr;
    Plan plan;
    if (hunter != nullptr) {
        mode = "hunter";
        planAttack(*hunter, plan);
        return plan;
    }
    const Vec3 at = object().position();
    const float toTarget = target != nullptr ? glm::length(flat(target->position() - at)) : kAnywhere;
    const float toGold = gold != nullptr ? glm::length(flat(gold->position() - at)) : kAnywhere;
    const bool saveLastTarget = targets == 1 && goldLeft && target != nullptr && timeForGold(*target);
    if (gold != nullptr &&
        (saveLastTarget || toGold < kGoldOnTheWay || (toGold < 0.7f * toTarget + 6.0f && timeToSpare()))) {
        mode = "gold";
        planGold(*gold, plan);
    } else if (target != nullptr) {
        mode = "attack";
        planAttack(*target, plan);
    } else {
        mode = "idle";
        plan.steer = -velocityOf(object());
    }
    return plan;
}

// Closes to the stand-off distance, matching the target's drift, and faces where a beam meets it.
void Autopilot::planAttack(const SceneObject& target, Plan& plan) const {
    const Vec3 at = object().position();
    const Vec3 v = velocityOf(object());
    const Vec3 u = velocityOf(target);
    const Vec3 r = flat(target.position() - at);
    const float d = glm::length(r);
    if (d < 1e-4f) return;
    const float standOff = kStandOff + radiusOf(target);
    const float approach = std::clamp(0.9f * (d - standOff), -12.0f, kCruise);
    plan.steer = flat(u + (r / d) * approach - v);
    const Vec3 muzzle = at + object().forward() * kMuzzleAhead;
    if (d < 3.0f * standOff) plan.face = interceptDirection(muzzle, v, target.position(), u);
}

// Flies at the piece, slowing as it nears it so the turn can still take it; close by it faces the piece,
// so thrust and brake act along the line to it.
void Autopilot::planGold(const SceneObject& piece, Plan& plan) const {
    const Vec3 r = flat(piece.position() - object().position());
    const float d = glm::length(r);
    if (d < 1e-4f) return;
    const float speed = std::clamp(1.2f * d + 1.0f, 2.0f, kGoldSpeed);
    plan.steer = flat((r / d) * speed - velocityOf(object()));
    if (d < kGoldFacing) plan.face = r / d;
}

// Anything that rams the ship costs a life: steer away from what would come within reach.
void Autopilot::avoidCollisions(Plan& plan) const {
    const Vec3 at = object().position();
    const Vec3 v = velocityOf(object());
    const auto avoid = [&](const Seen& o) {
        float t = 0.0f;
        const Vec3 miss = closestApproach(flat(o.position - at), flat(o.velocity - v), kLookAhead, t);
        const float reach = o.radius + kShipRadius + 1.5f;
        const float gap = glm::length(miss);
        if (gap >= reach) return false;
        const Vec3 away = gap > 1e-3f
                              ? -miss / gap
                              : glm::cross(kUp, glm::normalize(flat(o.position - at) + Vec3(1e-4f, 0, 0)));
        plan.steer += away * (14.0f * (1.0f - t / kLookAhead) + 4.0f);
        return false;
    };
    // A target farther than its reach and a second's closing at the top speeds comes nowhere near.
    const float reach = biggestTarget + kShipRadius + 1.5f +
                        (fastestTarget + glm::length(flat(v))) * kLookAhead + kReachSlack;
    visitTargetsIn(at - Vec3(reach), at + Vec3(reach), avoid);
    for (const Seen& o : huntersSeen)
        avoid(o);
}

// A big enemy fires where the ship is, without leading it: in its range the ship keeps moving across
// its line of fire, and keeps out of its reach.
void Autopilot::evadeBigEnemies(Plan& plan) const {
    const Vec3 at = object().position();
    const Vec3 v = velocityOf(object());
    for (const Seen& o : bigEnemiesSeen) {
        const Vec3 r = flat(at - o.position);
        const float d = glm::length(r);
        if (d > kBigEnemyRange || d < 1e-3f) continue;
        const Vec3 line = r / d;
        Vec3 across = glm::cross(kUp, line);
        const float lateral = glm::dot(v, across);
        if (lateral < 0.0f) across = -across;
        plan.steer += across * std::max(kCrossingSpeed - std::abs(lateral), 0.0f);
        if (d < kBigEnemyKeepOff) plan.steer += line * (kBigEnemyKeepOff - d);
    }
}

// An enemy beam that would pass within reach gets the ship thrust off its line: along the nose when
// the nose lies across the line, else the ship turns across it first.
bool Autopilot::dodgeEnemyBeams(Plan& plan) const {
    const Vec3 at = object().position();
    const Vec3 v = velocityOf(object());
    const Vec3 f = object().forward();
    bool dodging = false;
    for (const SceneObject* o : scene().findAllWithTag(Tags::kEnemyBeam)) {
        if (!alive(o)) continue;
        const Vec3 w = flat(velocityOf(*o) - v);
        float t = 0.0f;
        const Vec3 miss = closestApproach(flat(o->position() - at), w, kDodgeAhead, t);
        if (t <= 0.0f || t >= kDodgeAhead || glm::length(miss) > kShipRadius + kEnemyBeamRadius + 1.0f)
            continue;
        // Off the beam's line, to the side the beam already passes on.
        Vec3 side = glm::length(w) > 1e-3f ? glm::cross(kUp, glm::normalize(w)) : Vec3(1, 0, 0);
        if (glm::dot(side, miss) > 0.0f) side = -side;
        const float along = glm::dot(f, side);
        plan.steer = side * 30.0f;
        plan.face = std::abs(along) > kThrustCone ? f : (along >= 0.0f ? side : -side);
        dodging = true;
    }
    return dodging;
}

// Turns toward the wanted facing and thrusts forward or backward along the nose when that helps.
void Autopilot::fly(const Plan& plan) const {
    const float need = glm::length(plan.steer);
    const Vec3 face =
        glm::length(plan.face) > 1e-4f ? plan.face : (need > 1.5f ? plan.steer / need : Vec3(0.0f));
    if (glm::length(face) > 1e-4f) turnToward(face);
    if (need < 0.5f) return;
    const float along = glm::dot(plan.steer / need, object().forward());
    if (along > kThrustCone)
        ship->SpeedUp();
    else if (along < -kThrustCone)
        ship->SpeedDown();
}

// The turn amount the ship needs to close part of the heading error before its next frame step, as
// a joystick would give it; the ship clears the spin itself in every frame step.
void Autopilot::turnToward(const Vec3& direction) const {
    const Vec3 f = object().forward();
    const Vec3 right = object().right();
    const float error = std::atan2(glm::dot(direction, right), glm::dot(direction, f));
    const float rate = kTurnGain * error / std::max(deltaTime(), 1e-3f);
    const float perCall = ship->thrustTurnPower * fixedDeltaTime();
    if (std::abs(perCall) < 1e-6f) return;
    ship->TurnRight(rate / perCall);
}

// Fires when a beam leaving now would meet something worth a hit before it dies.
bool Autopilot::shotWouldHit() const {
    const Vec3 v = velocityOf(object());
    const Vec3 muzzle = object().position() + object().forward() * kMuzzleAhead;
    const Vec3 beam = v + object().forward() * kBeamSpeed;
    const auto hits = [&](const Seen& o, bool isTarget) {
        if (!mayShoot(o, isTarget)) return false;
        float t = 0.0f;
        const Vec3 miss =
            closestApproach(flat(o.position - muzzle), flat(o.velocity - beam), kBeamLifetime, t);
        return t > 0.0f && t < kBeamLifetime && glm::length(miss) < 0.8f * o.radius + 0.1f;
    };
    // A target the beam meets lies, when the beam leaves, no farther from the beam's path than the hit's
    // reach and the target's own flight in the beam's lifetime.
    const Vec3 end = muzzle + beam * kBeamLifetime;
    const Vec3 margin(0.8f * biggestTarget + 0.1f + fastestTarget * kBeamLifetime + kReachSlack);
    if (visitTargetsIn(glm::min(muzzle, end) - margin, glm::max(muzzle, end) + margin,
                       [&](const Seen& o) { return hits(o, true); }))
        return true;
    for (const std::vector<Seen>* seen : {&huntersSeen, &bigEnemiesSeen})
        for (const Seen& o : *seen)
            if (hits(o, false)) return true;
    return false;
}

// The last target ends the level: it waits while gold is left and there is time to pick it up.
bool Autopilot::mayShoot(const Seen& seen, bool isTarget) const {
    if (!isTarget || targets > 1) return true;
    return !goldLeft || !timeForGold(*seen.object);
}

// Whether there is time to collect gold before the last target must be shot.
bool Autopilot::timeForGold(const SceneObject& lastTarget) const {
    const float way = glm::length(flat(lastTarget.position() - object().position()));
    return secondsLeft() > kLastTargetReserve + way / kReserveSpeed;
}

const SceneObject* Autopilot::nearestTarget() const {
    const Vec3 at = object().position();
    const Vec3 nose = object().forward();
    const SceneObject* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    // A cost is never less than the way, so a target farther than some target's cost is never cheapest.
    const float reach = targetsIndexed ? costBound(at, nose) + kReachSlack : kAnywhere;
    visitTargetsIn(at - Vec3(reach), at + Vec3(reach), [&](const Seen& o) {
        const float cost = costOf(o.position, at, nose);
        if (cost < bestCost) {
            bestCost = cost;
            best = o.object;
        }
        return false;
    });
    return best;
}

// Looks in squares around `at`, twice as wide each time, until one holds a target.
float Autopilot::costBound(const Vec3& at, const Vec3& nose) const {
    float bound = kAnywhere;
    for (float half = targetGrid.cellSize(); bound == kAnywhere && std::isfinite(half); half *= 2.0f) {
        const Vec3 low = at - Vec3(half);
        const Vec3 high = at + Vec3(half);
        nearTargets.clear();
        targetGrid.gather(low, high, nearTargets);
        for (const uint32_t i : nearTargets)
            bound = std::min(bound, costOf(targetsSeen[i].position, at, nose));
        if (targetGrid.covers(low, high)) break;
    }
    return bound;
}

const SceneObject* Autopilot::nearestGold() const {
    SceneObject* const* const nearest = nearestOf(scene().findAllWithTag(Tags::kGold), object().position(),
                                                  kAnywhere, [](const SceneObject* o, Vec3& position) {
                                                      if (!alive(o)) return false;
                                                      position = o->position();
                                                      return true;
                                                  });
    return nearest != nullptr ? *nearest : nullptr;
}

Vec3 Autopilot::velocityOf(const SceneObject& o) const {
    return velocityIn(scene().physics(), o);
}

// Whether the clock leaves time for detours after every target left is shot, at a rough price each.
bool Autopilot::timeToSpare() const {
    return secondsLeft() > kSecondsPerTarget * static_cast<float>(targets) + kLastTargetReserve;
}

float Autopilot::secondsLeft() const {
    return kLevelSeconds - flown;
}
