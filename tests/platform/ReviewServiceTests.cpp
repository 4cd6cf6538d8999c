/*
 * Drives ReviewService and DeferredCalls with hand-fed Tick times instead of a real clock, so each
 * delay ends at a known step. A request must complete before a launch can succeed, and a launch
 * uses the flow up. Callbacks get an error text, empty on success, which the tests collect in
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DeferredCalls.h"
#include "platform/ReviewService.h"

using namespace platform;

namespace {

TEST(ReviewService, RequestThenLaunchCompletesAndUsesUpTheFlow) {
    ReviewService review;
    review.SetDelaySeconds(0.5f);
    std::vector<std::string> results;
    auto done = [&](const char* what) {
        return [&results, what](const std::string& e) { results.push_back(std::string(what) + (e.empty() ? " ok" : ": " + e)); };
    };
    review.RequestReviewFlow(done("request"));
    review.Tick(0.25f);
    EXPECT_FALSE(review.HasReviewFlow());
    review.Tick(0.25f);
    EXPECT_TRUE(review.HasReviewFlow());
    review.LaunchReviewFlow(done("launch"));
    // The first launch uses up the only flow, so this one must report an error and not count as a
    // launch.
    review.LaunchReviewFlow(done("again"));
    review.Tick(0.5f);
    EXPECT_EQ(results, (std::vector<std::string>{"request ok", "launch ok", "again: no review flow was requested"}));
    EXPECT_EQ(review.LaunchCount(), 1);
}

TEST(ReviewService, FailuresCompleteWithErrors) {
    ReviewService review;
    review.SetDelaySeconds(0);
    std::vector<std::string> errors;
    auto done = [&](const std::string& e) { errors.push_back(e); };
    review.SetFailRequests(true);
    review.RequestReviewFlow(done);
    review.Tick(0);
    EXPECT_FALSE(review.HasReviewFlow());
    review.SetFailRequests(false);
    review.SetFailLaunches(true);
    review.RequestReviewFlow(done);
    review.Tick(0);
    review.LaunchReviewFlow(done);
    review.Tick(0);
    // The empty middle entry is the second request succeeding, which gives the failing launch a
    // flow to work on.
    EXPECT_EQ(errors, (std::vector<std::string>{"the review flow request failed", "", "the review flow failed to launch"}));
    EXPECT_EQ(review.LaunchCount(), 0);
}

TEST(DeferredCalls, RunInDueOrderAndCallsPostedWhileRunningWait) {
    DeferredCalls calls;
    std::vector<int> order;
    calls.Post([&] { order.push_back(2); }, 0.2f);
    calls.Post([&] { order.push_back(1); }, 0.1f);
    calls.Post([&] {
        order.push_back(0);
        calls.Post([&] { order.push_back(3); });
    });
    // One step covers the due times 0, 0.1 and 0.2, so the order can't come from posting. The call
    // posted inside has to wait for the next Tick.
    calls.Tick(0.3f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    calls.Tick(0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(calls.Empty());
}

}  // namespace
