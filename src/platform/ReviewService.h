#pragma once
#include <functional>
#include <string>

#include "platform/DeferredCalls.h"

namespace platform {

/// A local stand-in for the store's in-game review prompt: request a review flow, then launch it.
/// Callbacks arrive inside Tick.
class ReviewService {
public:
    /// Empty error = success.
    using Done = std::function<void(const std::string& error)>;

    /// Real s a request or a launch takes.
    void SetDelaySeconds(float seconds) { _delay = seconds; }
    void SetFailRequests(bool fail) { _failRequests = fail; }
    void SetFailLaunches(bool fail) { _failLaunches = fail; }

    /// Prepares a review flow; on success one LaunchReviewFlow may follow.
    void RequestReviewFlow(Done done);
    /// True while a requested flow waits to be launched.
    bool HasReviewFlow() const { return _hasFlow; }
    /// Shows the prompt, consuming the requested flow; without one it completes with an error.
    void LaunchReviewFlow(Done done);
    /// How many prompts were shown (tests, reports).
    int LaunchCount() const { return _launches; }

    /// Advances by real (unscaled) seconds and delivers callbacks.
    void Tick(float realDt) { _calls.Tick(realDt); }

private:
    float _delay = 0.5f;
    bool _failRequests = false;
    bool _failLaunches = false;
    bool _hasFlow = false;
    int _launches = 0;
    DeferredCalls _calls;
};

}  // namespace platform
