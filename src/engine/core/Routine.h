#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, EndOfFrame, PhysicsStep, GameSeconds, RealSeconds, Until, Routine };

struct RoutineState;

/// A handle to a running routine; empty once it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _s(std::move(s)) {}
    bool Running() const;
    explicit operator bool() const { return Running(); }
    const std::weak_ptr<RoutineState>& State() const { return _s; }
    bool operator==(const RoutineHandle& o) const { return _s.lock() == o._s.lock(); }

private:
    std::weak_ptr<RoutineState> _s;
};

/// A routine that runs across frames: a C++20 coroutine started on a host script.
class TimedRoutine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        TimedRoutine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : _h(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : _h(o._h) { o._h = {}; }
    TimedRoutine& operator=(TimedRoutine&& o) noexcept;
    TimedRoutine(const TimedRoutine&) = delete;
    ~TimedRoutine();
    Handle Release() {
        auto h = _h;
        _h = {};
        return h;
    }

    // Awaiting a routine inside another starts it on the same host and waits for its end.
    bool await_ready() const noexcept { return !_h; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _h;
};

struct RoutineState {
    TimedRoutine::Handle handle;
    uint64_t hostKey = 0;                   ///< identifies the host for StopAll
    std::shared_ptr<bool> hostAlive;        ///< host destroyed -> routine stops
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0;
    int64_t suspendFrame = 0;  ///< frame-phase count when the wait began
    std::function<bool()> until;
    std::weak_ptr<RoutineState> waitFor;
    bool done = false;
    bool stop = false;
    bool running = false;
};

// Awaitables.
struct RoutineAwait {
    RoutineWait kind;
    double seconds = 0;
    std::function<bool()> until;
    RoutineHandle routine;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h);
    void await_resume() const noexcept {}
};
inline RoutineAwait MakeAwait(RoutineWait kind, double seconds = 0) {
    RoutineAwait a{kind, seconds, {}, {}};
    return a;
}
inline RoutineAwait NextFrame() { return MakeAwait(RoutineWait::NextFrame); }
inline RoutineAwait EndOfFrame() { return MakeAwait(RoutineWait::EndOfFrame); }
inline RoutineAwait NextPhysicsStep() { return MakeAwait(RoutineWait::PhysicsStep); }
/// Seconds of scaled game time.
inline RoutineAwait Seconds(double s) { return MakeAwait(RoutineWait::GameSeconds, s); }
/// Seconds of real time (also while paused).
inline RoutineAwait RealSeconds(double s) { return MakeAwait(RoutineWait::RealSeconds, s); }
inline RoutineAwait Until(std::function<bool()> pred) {
    RoutineAwait a = MakeAwait(RoutineWait::Until);
    a.until = std::move(pred);
    return a;
}
inline RoutineAwait Wait(RoutineHandle h) {
    RoutineAwait a = MakeAwait(RoutineWait::Routine);
    a.routine = std::move(h);
    return a;
}

/// Runs every routine; the Engine calls the resume phases in its frame order.
class RoutineScheduler {
public:
    static RoutineHandle Start(TimedRoutine routine, uint64_t hostKey, std::shared_ptr<bool> hostAlive);
    static void Stop(const RoutineHandle& h);
    static void StopAll(uint64_t hostKey);
    static void ResumePhysicsStep();
    /// Marks the start of a frame's script pass: next-frame waits begun before it are due.
    static void BeginFramePhase();
    static void ResumeFrame();  ///< next-frame, time and condition waits
    static void ResumeEndOfFrame();
    static size_t RunningCount();
    static void Clear();  ///< destroys every routine (tests, shutdown)

private:
    static void Resume(const std::shared_ptr<RoutineState>& s);
    static void Sweep();
};

}  // namespace engine
