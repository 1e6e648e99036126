#include "engine/input/DeviceMotion.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include <cmath>

namespace {

// The window's events, delivered between frames on the browser's one thread. The event's
// supportedFields is never filled in by this toolchain's library (it holds whatever the memory held), so
// the values tell: a missing acceleration including gravity arrives as NaN, missing axes as zeros, and a
// real device always feels gravity.
EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* event, void* user) {
    const double axes[3] = {event->accelerationIncludingGravityX, event->accelerationIncludingGravityY,
                            event->accelerationIncludingGravityZ};
    for (const double a : axes)
        if (!std::isfinite(a)) return EM_FALSE;
    if (axes[0] == 0.0 && axes[1] == 0.0 && axes[2] == 0.0) return EM_FALSE;
    float* const latest = static_cast<float*>(user);
    for (int i = 0; i < 3; ++i)
        latest[i] = float(axes[i]);
    latest[3] = 1.0f;
    return EM_FALSE;
}

// The page's latest reading from before the game started (dist/web/pre.js keeps it), so that the first
// frame knows whether the device has a tilt sensor. False when none came.
EM_JS(bool, pageMotionReading, (float* out), {
    const r = Module.motionReading;
    if (!r) return false;
    for (let i = 0; i < 3; ++i)
        HEAPF32[(out >> 2) + i] = r[i];
    return true;
});

} // namespace
#endif

DeviceMotion::DeviceMotion() {
#ifdef __EMSCRIPTEN__
    if (pageMotionReading(reading_)) reading_[3] = 1.0f;
    emscripten_set_devicemotion_callback(reading_, EM_FALSE, onMotion);
#endif
}

DeviceMotion::~DeviceMotion() {
#ifdef __EMSCRIPTEN__
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
#endif
}

bool DeviceMotion::read(float metresPerSecond2[3]) const {
    if (reading_[3] == 0.0f) return false;
    for (int i = 0; i < 3; ++i)
        metresPerSecond2[i] = reading_[i];
    return true;
}
