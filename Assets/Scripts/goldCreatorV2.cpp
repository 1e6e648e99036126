/*
 * Spawns a random number of gold pieces evenly around a point. ringPosition also places the mini
 * enemies of enemyCratorLevel2, so a new radius or height here moves both rings.
 */
#include "goldCreatorV2.h"

#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(goldCreatorV2);

namespace {
constexpr double kRingRadius = 0.8;
constexpr float kPieceTurnDegrees = 20.0f;
constexpr Vec3 kPieceSpin{0.0f, 1000.0f, 0.0f};
} // namespace

Vec3 ringPosition(const Vec3& centre, double angle) {
    return Vec3(static_cast<float>(centre.x + kRingRadius * std::cos(angle)), 0.0f,
                static_cast<float>(centre.z + kRingRadius * std::sin(angle)));
}

void goldCreatorV2::crateGolds(const Vec3& astPos) {
    GoldCreator(astPos, minNumberOfGolds, maxNumberOfGolds);
}

void goldCreatorV2::GoldCreator(const Vec3& astPos, int min, int max) {
    const int count = random().range(min, max);
    // Leaves before the division below, so a count of zero never becomes the divisor.
    if (count < 1) return;
    // Twelve pieces stand 30 degrees apart; the loop runs from 1 to count, so the last one closes
    // the circle without doubling the first.
    const double step = 2.0 * std::numbers::pi / count;
    for (int i = 1; i <= count; ++i)
        spawnPiece(ringPosition(astPos, i * step), i);
}

void goldCreatorV2::spawnPiece(const Vec3& position, int index) {
    // Each piece is turned 20 degrees further than the one before, so piece 19 faces the same way
    // as piece 1.
    const Quat rotation = eulerToQuat(Vec3(90.0f, kPieceTurnDegrees * static_cast<float>(index), 0.0f));
    const Ref<SceneObject> piece = spawn(gold, position, rotation);
    const RigidBody body = piece->body();
    body.setDrag(static_cast<float>(random().range(10, 30)));
    body.addTorque(kPieceSpin, ForceMode::Acceleration);
}
