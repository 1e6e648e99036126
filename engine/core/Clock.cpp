#include "engine/core/Clock.h"

namespace {
// Tolerance for float frame deltas that are meant to be whole multiples of the step.
constexpr double kStepSlack = 1e-7;
} // namespace

void Clock::beginFrame(float dt) {
    deltaTime_ = dt;
    time_ += dt;
    accumulator_ += dt;
    ++frameCount_;
    stepsThisFrame_ = 0;
}

bool Clock::takePhysicsStep() {
    const double h = fixedDeltaTime_;
    if (stepsThisFrame_ >= kMaxPhysicsStepsPerFrame) {
        // A frame too long for the step limit drops the backlog instead of spiralling.
        if (accumulator_ > h) accumulator_ = h;
        return false;
    }
    if (accumulator_ + kStepSlack < h) return false;
    accumulator_ -= h;
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    ++stepsThisFrame_;
    return true;
}

void Clock::setState(const State& s) {
    time_ = s.time;
    accumulator_ = s.accumulator;
    frameCount_ = s.frameCount;
    deltaTime_ = s.deltaTime;
    fixedDeltaTime_ = s.fixedDeltaTime;
    stepsThisFrame_ = 0;
}
