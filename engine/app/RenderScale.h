#pragma once
// How much of the framebuffer's pixels the 3D scene is drawn at, so that frames keep to the display
// where the GPU's fill is what holds them back (a phone's dense screen; a browser drawing on the CPU).
// The HUD and text are drawn over it at the framebuffer's own pixels, so they stay sharp.
//
// Fixed: the scene is drawn at the framebuffer's size. Adaptive: at most kMaxScenePixels, and the scale
// follows the frame time, judged over windows of frames:
// - a window slower than the display (its mean interval more than kSlow times the display's period)
//   steps the scale down (two steps when it is more than kFarTooSlow times), to kMinScale at the least;
// - when frames come no faster at kMinScale than when the steps down began, they are undone and that
//   frame time is taken as the display's: fill was not what held them back (a display or a browser
//   that shows 30 frames a second, a busy CPU);
// - windows on time for a while step it up again; a step up that comes out slow is taken back to the
//   scale before it and makes the next wait twice as long, so the scale settles rather than swings.
// The display's period starts as 1/60 s and follows any faster frames measured. The scale starts where
// the renderer is likely to keep up (startingScale), so a first level is not played while it steps down.
#include "engine/core/Math.h"

class RenderScale {
public:
    static constexpr float kMaxScenePixels = 2.0e6f;
    // Where a renderer that shades on the CPU starts: about a phone's CSS pixels, which such a
    // renderer fills in a frame along with the full-size stretch and HUD.
    static constexpr float kSoftwareStartPixels = 0.35e6f;
    static constexpr float kMinScale = 0.35f;
    static constexpr float kStep = 0.85f;
    static constexpr int kWindowFrames = 30;
    // Frames after a change that are not judged: the GPU may still be drawing frames of the old scale.
    static constexpr int kSettleFrames = 6;
    static constexpr double kSlow = 1.2;
    // Slower than this, two steps are taken at once.
    static constexpr double kFarTooSlow = 1.6;
    static constexpr double kOnTime = 1.1;
    // The steps down must make frames this much faster to count.
    static constexpr double kFaster = 0.92;
    // Windows on time before the first step up, and the most a wait grows to.
    static constexpr int kFirstWait = 4;
    static constexpr int kLongestWait = 64;

    enum class Mode { Fixed, Adaptive };
    // `start` is the scale's first value (adaptive only), at least kMinScale and at most 1.
    explicit RenderScale(Mode mode, float start = 1.0f);

    // The scale to start at for a framebuffer of `size` pixels: the pixel budget's, or for a renderer
    // that shades on the CPU kSoftwareStartPixels's.
    static float startingScale(Vec2 size, bool softwareRenderer);

    // Called once a frame with the time since the frame before, in seconds.
    void frameTook(double seconds);
    // The scene's size in pixels for a framebuffer of `size` pixels.
    Vec2 sceneSize(Vec2 size) const;
    // The share of each side the frame time allows (before the pixel budget), 1 when fixed.
    float scale() const { return scale_; }

private:
    void judge(double mean);
    void change(float scale);

    Mode mode_;
    float scale_ = 1.0f;
    double period_ = 1.0 / 60.0;
    double sum_ = 0.0;
    int frames_ = 0;
    int onTime_ = 0;
    int wait_ = kFirstWait;
    // Steps down under way: the scale before the first and the mean that began them.
    bool descending_ = false;
    float descentScale_ = 1.0f;
    double descentMean_ = 0.0;
    // The step up being judged, and the scale it came from.
    bool steppedUp_ = false;
    float stepUpFrom_ = 1.0f;
};
