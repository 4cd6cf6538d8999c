#include "platform/ReviewService.h"

namespace platform {

void ReviewService::RequestReviewFlow(Done done) {
    _calls.Post(
        [this, done = std::move(done)] {
            std::string error = _failRequests ? "the review flow request failed" : "";
            _hasFlow = error.empty();
            if (done) done(error);
        },
        _delay);
}

void ReviewService::LaunchReviewFlow(Done done) {
    // The flow is taken now so a second launch before the first completes fails, as a real one does.
    bool had = _hasFlow;
    _hasFlow = false;
    _calls.Post(
        [this, had, done = std::move(done)] {
            std::string error;
            if (!had) error = "no review flow was requested";
            else if (_failLaunches) error = "the review flow failed to launch";
            else ++_launches;
            if (done) done(error);
        },
        _delay);
}

}  // namespace platform
