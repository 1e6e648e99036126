#include "MiniEnemy.h"

#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(MiniEnemy);

namespace {
constexpr float kChasePush = 10.0f;
constexpr float kSpeedUp = 1.1f;
constexpr float kSlowDown = 0.94f;
const Vec3 kEnemyWorldUp(0.0f, 1.0f, 0.0f);
} // namespace

// The push follows the facing of the previous step; the turn comes after it.
SceneObject* chaseStep(SceneObject& hunter, const std::string& shipTag, Ref<SceneObject>& target) {
    SceneObject* const ship = hunter.scene().findWithTag(shipTag);
    if (ship == nullptr) return nullptr;
    target = ship->ref();
    hunter.body().addForce(kChasePush * hunter.forward(), ForceMode::Acceleration);
    hunter.setRotation(lookRotation(ship->position() - hunter.position(), kEnemyWorldUp));
    return ship;
}

// The dump lists fields by name, so those shared with the other targets may come from Target.
void MiniEnemy::describe(FieldTable<MiniEnemy>& t) {
    t.readOnly("target", &MiniEnemy::target)
        .readOnly("fallowSpeed", &MiniEnemy::fallowSpeed)
        .field("distance", &MiniEnemy::distance)
        .field("rotationDamping", &MiniEnemy::rotationDamping)
        .field("targetShipName", &MiniEnemy::targetShipName)
        .readOnly("crateGoldv2", &MiniEnemy::crateGoldv2)
        .readOnly("velocity", &MiniEnemy::velocity)
        .readOnly("minVelocity", &MiniEnemy::minVelocity)
        .inherit<Target>();
}

// Without a holder or burster the mini enemy still flies and chases; its kill then leaves no gold.
void MiniEnemy::sceneStart() {
    findBurster();
    targetShipName = Tags::selectedShip(prefs());
}

// A target spawned during a frame starts in the next one, and a beam may reach it before: its kill
// then finds the level's gold burster itself.
void MiniEnemy::findBurster() {
    if (SceneObject* const holder = scene().findWithTag(Tags::kScripts))
        crateGoldv2 = holder->getScriptRef<goldCreatorV2>();
}

void MiniEnemy::frameStep() {
    if (scene().sceneName() == "level4") FallowTheShip();
    keepSpeedInBand();
}

void MiniEnemy::FallowTheShip() {
    chaseStep(object(), targetShipName, target);
}

// One multiplication per frame step each way, so a speed outside the band comes in over a few steps.
void MiniEnemy::keepSpeedInBand() {
    const RigidBody body = object().body();
    const Vec3 v = body.velocity();
    if (glm::dot(v, v) < minVelocity) body.setVelocity(kSpeedUp * v);
    const Vec3 w = body.velocity();
    if (glm::dot(w, w) > maxVelocity) body.setVelocity(kSlowDown * w);
}

// Destruction waits for the end of the frame, so the pose is still readable after it.
void MiniEnemy::Explode() {
    const Vec3 position = object().position();
    destroy(object());
    spawnScaledExplosion(scene(), asteroidExplosion, object());
    audio().playOneShot(explSound, mainCameraPosition());
    if (!crateGoldv2) findBurster();
    crateGoldv2->crateGolds(position);
}
