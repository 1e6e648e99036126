#include "FallowShip.h"

#include <algorithm>
#include <cmath>

#include "Tags.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(FallowShip);

namespace {

// Headings read back from rotations carry float noise (a yaw set to 180 reads 180.000015), so a
// difference this close to a half turn counts as exactly half a turn.
constexpr float kHalfTurnTolerance = 1e-3f;

// The signed turn from `from` to `to` in degrees, the shorter way round; half a turn turns positive.
float shortTurn(float from, float to) {
    const float d0 = to - from;
    const float d1 = std::clamp(d0 - std::floor(d0 / 360.0f) * 360.0f, 0.0f, 360.0f);
    return d1 > 180.0f + kHalfTurnTolerance ? d1 - 360.0f : d1;
}

float damping(float perSecond, float dt) {
    return std::clamp(perSecond * dt, 0.0f, 1.0f);
}

} // namespace

void FallowShip::sceneStart() {
    targetShipName = Tags::selectedShip(prefs());
}

void FallowShip::frameStep() {
    SceneObject* const followed = scene().findWithTag(targetShipName);
    if (followed == nullptr) return;
    target = followed->ref();
    SceneObject& self = object();

    const Vec3 targetPosition = followed->position();
    // yawOf gives the bits of eulerAngles().y without the pitch and roll.
    const float wantedHeading = yawOf(followed->rotation());
    const float wantedHeight = targetPosition.y + height;
    const float currentHeading = yawOf(self.rotation());
    const float currentHeight = self.position().y;

    const float dt = deltaTime();
    const float heading =
        currentHeading + shortTurn(currentHeading, wantedHeading) * damping(rotationDamping, dt);
    const float newHeight = currentHeight + (wantedHeight - currentHeight) * damping(heightDamping, dt);

    Vec3 position = targetPosition - distance * forwardOf(angleAxis(heading, Vec3(0, 1, 0)));
    position.y = newHeight;
    self.setPosition(position);
    self.lookAt(targetPosition);
}
