/*
 * Runs coroutines that pause until a frame, a time, a condition or another routine lets them go
 * on. Start puts a routine's state in one shared list and runs it to its first wait; the awaiters
 * record what it waits for, and the Resume passes continue those that are ready. Stopping only
 * sets a flag, and Sweep later destroys the coroutine frames. BeginFramePhase has to advance the
 * counter before ResumeFrame, or NextFrame waits do not end. The list and counters have no lock,
 * so keep all calls on one thread.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<std::shared_ptr<RoutineState>>& All() {
    static std::vector<std::shared_ptr<RoutineState>> all;
    return all;
}
int g_resumeDepth = 0;
int64_t g_framePhases = 0;

bool Ready(const RoutineState& s) {
    switch (s.wait) {
        // Strictly greater: a routine that suspends in phase 5 is not ready before phase 6,
        // however often ResumeFrame runs.
        case RoutineWait::NextFrame: return g_framePhases > s.suspendFrame;
        case RoutineWait::GameSeconds: return Time::GameTime() >= s.wakeAt;
        case RoutineWait::RealSeconds: return Time::RealtimeSinceStartup() >= s.wakeAt;
        case RoutineWait::Until: return !s.until || s.until();
        case RoutineWait::Routine: {
            // An expired state means the awaited routine was already swept, so it counts as
            // finished.
            auto w = s.waitFor.lock();
            return !w || w->done;
        }
        default: return false;
    }
}
}  // namespace

bool RoutineHandle::Running() const {
    auto s = _s.lock();
    return s && !s->done && !s->stop;
}

TimedRoutine TimedRoutine::promise_type::get_return_object() {
    state = std::make_shared<RoutineState>();
    auto h = Handle::from_promise(*this);
    state->handle = h;
    return TimedRoutine(h);
}

// Staying suspended at the end keeps the frame in existence, so that Sweep can destroy it through
// the handle.
std::suspend_always TimedRoutine::promise_type::final_suspend() noexcept {
    if (state) state->done = true;
    return {};
}

// Logs the exception and ends the routine, so the failure does not reach the scheduler loop or the
// other routines.
void TimedRoutine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    if (state) state->done = true;
}

TimedRoutine& TimedRoutine::operator=(TimedRoutine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

TimedRoutine::~TimedRoutine() {
    if (_h) _h.destroy();  // never started
}

void TimedRoutine::await_suspend(Handle parent) {
    auto& ps = parent.promise().state;
    // The child inherits the parent's host, so both end with it. Even if the child finishes right
    // here, the parent stays suspended until a later ResumeFrame.
    RoutineHandle child = RoutineScheduler::Start(std::move(*this), ps->hostKey, ps->hostAlive);
    ps->wait = RoutineWait::Routine;
    ps->waitFor = child.State();
}

void RoutineAwait::await_suspend(TimedRoutine::Handle h) {
    auto& s = *h.promise().state;
    s.wait = kind;
    s.until = std::move(until);
    s.waitFor = routine.State();
    s.suspendFrame = g_framePhases;
    if (kind == RoutineWait::GameSeconds) s.wakeAt = Time::GameTime() + seconds;
    if (kind == RoutineWait::RealSeconds) s.wakeAt = Time::RealtimeSinceStartup() + seconds;
}

RoutineHandle RoutineScheduler::Start(TimedRoutine routine, uint64_t hostKey, std::shared_ptr<bool> hostAlive) {
    auto h = routine.Release();
    if (!h) return {};
    auto s = h.promise().state;
    s->hostKey = hostKey;
    s->hostAlive = std::move(hostAlive);
    All().push_back(s);
    // If the routine ends at once, the Sweep below drops its state and the returned handle reads
    // as not running.
    Resume(s);  // runs synchronously up to its first wait
    RoutineHandle handle(s);
    Sweep();
    return handle;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    // The running flag stops a routine from being resumed again from within its own call chain.
    if (s->done || s->stop || s->running) return;
    if (s->hostAlive && !*s->hostAlive) {
        s->stop = true;
        return;
    }
    // Cleared first, because the routine sets its next wait during resume().
    s->wait = RoutineWait::None;
    s->running = true;
    ++g_resumeDepth;
    s->handle.resume();
    --g_resumeDepth;
    s->running = false;
}

void RoutineScheduler::Sweep() {
    if (g_resumeDepth > 0) return;  // never destroy a frame that may be on the stack
    auto& all = All();
    for (size_t i = 0; i < all.size();) {
        auto& s = all[i];
        bool hostGone = s->hostAlive && !*s->hostAlive;
        if (s->done || s->stop || hostGone) {
            // s refers into the vector and is invalid after the erase; keep holds the state until
            // its frame is destroyed. The index stays put, as the next entry moves into this slot.
            auto keep = s;
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            keep->done = true;
            if (keep->handle) {
                keep->handle.destroy();
                keep->handle = {};
            }
        } else {
            ++i;
        }
    }
}

// Called from inside a routine, this just marks the target; the frame goes in the first Sweep
// after the outermost resume has returned.
void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (auto s = h.State().lock()) s->stop = true;
    Sweep();
}

void RoutineScheduler::StopAll(uint64_t hostKey) {
    for (auto& s : All())
        if (s->hostKey == hostKey) s->stop = true;
    Sweep();
}

void RoutineScheduler::ResumePhysicsStep() {
    // Iterate over a copy, since a resumed routine may start others and so reallocate the list.
    // The shared pointers also keep the states valid during the loop.
    auto snapshot = All();
    for (auto& s : snapshot)
        if (s->wait == RoutineWait::PhysicsStep) Resume(s);
    Sweep();
}

void RoutineScheduler::BeginFramePhase() { ++g_framePhases; }

// An awaiting parent sits before its child in the list, so a child that ends in this pass wakes
// its parent in the next one.
void RoutineScheduler::ResumeFrame() {
    auto snapshot = All();
    for (auto& s : snapshot)
        if (s->wait != RoutineWait::PhysicsStep && s->wait != RoutineWait::EndOfFrame && Ready(*s)) Resume(s);
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    auto snapshot = All();
    for (auto& s : snapshot)
        if (s->wait == RoutineWait::EndOfFrame) Resume(s);
    Sweep();
}

size_t RoutineScheduler::RunningCount() {
    // Sweep first so finished routines are not counted. Inside a routine it does nothing, and the
    // count may include ended ones.
    Sweep();
    return All().size();
}

void RoutineScheduler::Clear() {
    for (auto& s : All()) s->stop = true;
    Sweep();
}

}  // namespace engine
