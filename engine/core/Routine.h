#pragma once
// Timed routines: C++20 coroutines that wait a number of seconds between their steps.
//   Routine loadMain() { co_await wait(4.0f); loadScene("entrance"); }
#include <coroutine>
#include <exception>
#include <utility>

class Routine {
public:
    struct promise_type {
        double resumeAt = 0.0;
        float pendingWait = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Runs the routine up to its next wait; `now` is the clock time. Rethrows an error raised inside it.
    void resume(double now);
    // Whether the routine's wait has run out at clock time `now`.
    bool due(double now) const {
        return handle_ && !handle_.done() && now + 1e-9 >= handle_.promise().resumeAt;
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().pendingWait = seconds; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}
