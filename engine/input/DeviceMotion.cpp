#include "engine/input/DeviceMotion.h"

// The constructor and destructor, which listen to the platform's motion events where it has them, are
// the platform's (engine/platform/).

bool DeviceMotion::read(float metresPerSecond2[3]) const {
    if (reading_[3] == 0.0f) return false;
    for (int i = 0; i < 3; ++i)
        metresPerSecond2[i] = reading_[i];
    return true;
}
