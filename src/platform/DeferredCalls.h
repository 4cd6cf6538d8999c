#pragma once
#include <functional>
#include <vector>

namespace platform {

/// Calls queued to run later on the thread that ticks them. The service stand-ins use it so their
/// callbacks always arrive inside Tick, as a real service's arrive on the main thread.
class DeferredCalls {
public:
    /// Runs `call` on the first Tick at least `delaySeconds` (real s) from now.
    void Post(std::function<void()> call, float delaySeconds = 0);
    /// Advances time by `realDt` s and runs the calls now due, oldest first. Calls posted while
    /// running wait for the next Tick, so a callback that posts again cannot loop forever.
    void Tick(float realDt);
    bool Empty() const { return _calls.empty(); }
    void Clear() { _calls.clear(); }

private:
    struct Pending {
        double Due;
        std::function<void()> Call;
    };
    std::vector<Pending> _calls;
    double _now = 0;
};

}  // namespace platform
