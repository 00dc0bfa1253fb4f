#pragma once
// Timed sequences written as C++20 coroutines:
//
//   engine::Coroutine blink() {
//       for (;;) { image->setEnabled(!image->enabled()); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   startCoroutine(blink());
//
// A sequence runs at once up to its first wait. Waits in scaled time freeze while the time
// scale is 0. A sequence ends when its object is deactivated or destroyed, or on stop.
#include <coroutine>
#include <functional>

namespace engine {

enum class WaitKind { None, NextFrame, ScaledUntil, RealtimeUntil, Condition };

class Coroutine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) { reset(); h_ = o.h_; o.h_ = nullptr; }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle release() { Handle h = h_; h_ = nullptr; return h; }

private:
    void reset() { if (h_) { h_.destroy(); h_ = nullptr; } }
    Handle h_ = nullptr;
};

namespace detail {
double scaledNow();
double realNow();
}

// Resumes after `seconds` of scaled game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = WaitKind::ScaledUntil;
        h.promise().until = detail::scaledNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealtimeUntil;
        h.promise().until = detail::realNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Coroutine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
