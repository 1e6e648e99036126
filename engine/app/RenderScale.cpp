/*
 * Turns measured frame intervals into a scale for the 3D scene. frameTook() averages a window of
 * frames and hands the mean to judge(), which moves the scale through change(); that also restarts
 * the measuring. sceneSize() applies the pixel budget on top, without feeding it back into the
 * scale.
 */
#include "engine/app/RenderScale.h"

#include <algorithm>
#include <cmath>

RenderScale::RenderScale(Mode mode, float start)
    : mode_(mode), scale_(mode == Mode::Fixed ? 1.0f : std::clamp(start, kMinScale, 1.0f)),
      descentScale_(scale_) {}

float RenderScale::startingScale(Vec2 size, bool softwareRenderer) {
    const float budget = softwareRenderer ? kSoftwareStartPixels : kMaxScenePixels;
    return std::clamp(std::sqrt(budget / std::max(size.x * size.y, 1.0f)), kMinScale, 1.0f);
}

void RenderScale::frameTook(double seconds) {
    if (mode_ == Mode::Fixed) return;
    ++frames_;
    // change() sets the count to -6, so the six frames after it bring it up to 0 and stay out of
    // the sum.
    if (frames_ <= 0) return;
    sum_ += seconds;
    if (frames_ < kWindowFrames) return;
    const double mean = sum_ / double(frames_);
    sum_ = 0.0;
    frames_ = 0;
    judge(mean);
}

void RenderScale::judge(double mean) {
    const bool judgingStepUp = steppedUp_;
    steppedUp_ = false;
    period_ = std::min(period_, mean);
    if (mean > period_ * kSlow) {
        onTime_ = 0;
        if (judgingStepUp) {
            // Too much: back to the scale that kept up, and a longer wait before the next try.
            wait_ = std::min(wait_ * 2, kLongestWait);
            change(stepUpFrom_);
            return;
        }
        if (!descending_) {
            descending_ = true;
            descentScale_ = scale_;
            descentMean_ = mean;
        }
        if (scale_ > kMinScale) {
            const float step = mean > period_ * kFarTooSlow ? kStep * kStep : kStep;
            change(std::max(kMinScale, scale_ * step));
        } else if (mean > descentMean_ * kFaster) {
            // Drawing fewer pixels did not help: this is as fast as frames come here.
            descending_ = false;
            // With frames stuck at 33.3 ms the scale falls from 1 to 0.35 in four double steps;
            // 33.3 is above 0.92 * 33.3 = 30.7, so 33.3 ms becomes the period and the scale
            // returns to 1.
            period_ = std::max(period_, descentMean_);
            change(descentScale_);
        }
        return;
    }
    descending_ = false;
    if (mean <= period_ * kOnTime) {
        if (++onTime_ < wait_ || scale_ >= 1.0f) return;
        onTime_ = 0;
        steppedUp_ = true;
        stepUpFrom_ = scale_;
        change(std::min(1.0f, scale_ / kStep));
    } else {
        onTime_ = 0;
    }
}

void RenderScale::change(float scale) {
    scale_ = scale;
    frames_ = -kSettleFrames;
    sum_ = 0.0;
}

Vec2 RenderScale::sceneSize(Vec2 size) const {
    if (mode_ == Mode::Fixed) return size;
    const float pixels = std::max(size.x * size.y, 1.0f);
    // A 2000 x 4000 framebuffer has 8 million pixels, so the budget caps the scale at sqrt(2 / 8)
    // = 0.5, even when scale_ is 1.
    const float scale = std::min(scale_, std::sqrt(kMaxScenePixels / pixels));
    if (scale >= 1.0f) return size;
    return Vec2(std::max(1.0f, std::round(size.x * scale)), std::max(1.0f, std::round(size.y * scale)));
}
