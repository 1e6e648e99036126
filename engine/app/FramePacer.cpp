#include "engine/app/FramePacer.h"

#include <algorithm>

namespace {
// A display that does not say its rate is taken to run at this one.
constexpr double kDefaultHz = 60.0;
} // namespace

FramePacer::FramePacer(double refreshHz, bool vsyncGranted)
    : period_(1.0 / (refreshHz > 0.0 ? refreshHz : kDefaultHz)), pacing_(!vsyncGranted) {}

double FramePacer::waitAfterFrame(double now) {
    if (!pacing_) judgeVsync(now);
    if (!pacing_) return 0.0;
    // The deadline is when the next frame should start. A frame that ends past it (a slow frame, a
    // stall) starts the rhythm again from now instead of rushing to catch up.
    if (deadline_ == 0.0) {
        deadline_ = now;
        return 0.0;
    }
    deadline_ += period_;
    if (now >= deadline_) {
        deadline_ = now;
        return 0.0;
    }
    return deadline_ - now;
}

void FramePacer::judgeVsync(double now) {
    if (judged_ == 0) judgeStart_ = now;
    if (++judged_ <= kJudgedFrames) return;
    const double average = (now - judgeStart_) / kJudgedFrames;
    pacing_ = average < kTooFast * period_;
    judged_ = 0;
}
