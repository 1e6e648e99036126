#pragma once
// The scene whose script callback is running, for code that has no object to ask: a static lookup
// such as the one shared instance of a script kind. The scene sets it around every callback it
// calls; tests and tools that call game code outside a callback open a Scope of their own.
class Scene;

class RunningScene {
public:
    // The running scene; nullptr outside every callback and Scope.
    static Scene* get() { return running_; }

    // Makes `scene` the running one for its lifetime, then restores the one before it.
    class Scope {
    public:
        explicit Scope(Scene& scene) : previous_(running_) { running_ = &scene; }
        ~Scope() { running_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Scene* previous_;
    };

private:
    inline static Scene* running_ = nullptr;
};
