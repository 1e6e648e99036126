#pragma once
// The device's motion as a browser reports it. SDL finds no motion sensors in a browser, so a page
// listens for the window's device motion events instead; elsewhere this reads nothing and SDL's
// accelerometer serves. Its constructor and destructor are the platform's, in its window file
// (engine/platform/). A reading is in SDL's units and axes: m/s^2 including gravity, pointing away
// from the earth, x right, y up and z out of the screen in the device's natural orientation (the
// browser's "acceleration including gravity" is defined the same way).
class DeviceMotion {
public:
    DeviceMotion();
    ~DeviceMotion();
    DeviceMotion(const DeviceMotion&) = delete;
    DeviceMotion& operator=(const DeviceMotion&) = delete;

    // False until the first event with all three axes came; then the latest one.
    bool read(float metresPerSecond2[3]) const;

private:
    // x, y, z, then 1 once a reading came.
    float reading_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
