#pragma once
// Keeps a windowed run at the display's refresh rate when presenting does not wait for it: no vsync
// from the driver (as under Xvfb), or a granted vsync that does not hold (frames measured well faster
// than the refresh). It only says how long the platform's loop should wait between two frames; a frame
// itself never waits.
class FramePacer {
public:
    // Frames measured before a granted vsync is judged, and the share of the period below which it is
    // judged not to hold.
    static constexpr int kJudgedFrames = 30;
    static constexpr double kTooFast = 0.8;

    FramePacer(double refreshHz, bool vsyncGranted);

    // Called after each frame with the time in seconds; the seconds to wait before the next frame.
    double waitAfterFrame(double now);
    bool pacing() const { return pacing_; }
    double period() const { return period_; }

private:
    void judgeVsync(double now);

    double period_;
    bool pacing_;
    double deadline_ = 0.0;
    int judged_ = 0;
    double judgeStart_ = 0.0;
};
