#pragma once

// Frame clock: frame delta, time since start and the fixed-step accumulator.
class Clock {
public:
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    // Starts a frame of length dt: advances the time and fills the accumulator.
    void beginFrame(float dt);
    // Takes one fixed step out of the accumulator if it holds one and the frame's limit is not reached.
    bool takePhysicsStep();

    float deltaTime() const { return deltaTime_; }
    double time() const { return time_; }
    int frameCount() const { return frameCount_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float h) { fixedDeltaTime_ = h; }

    // What the next frames depend on, between two frames: a run resumed from it steps as the original.
    struct State {
        double time = 0.0;
        double accumulator = 0.0;
        int frameCount = -1;
        float deltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
    };
    State state() const { return State{time_, accumulator_, frameCount_, deltaTime_, fixedDeltaTime_}; }
    void setState(const State& s);

private:
    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    double accumulator_ = 0.0;
    int frameCount_ = -1;
    int stepsThisFrame_ = 0;
    float fixedDeltaTime_ = 0.02f;
};
