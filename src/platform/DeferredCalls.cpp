/*
 * Holds calls until their due time on a clock that only Tick advances; Tick takes the due ones out
 * of the queue before running them, so callbacks may Post.
 */
#include "platform/DeferredCalls.h"

#include <algorithm>

namespace platform {

void DeferredCalls::Post(std::function<void()> call, float delaySeconds) {
    if (!call) return;
    _calls.push_back({_now + std::max(0.0, static_cast<double>(delaySeconds)), std::move(call)});
}

void DeferredCalls::Tick(float realDt) {
    _now += std::max(0.0, static_cast<double>(realDt));
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : _calls) (p.Due <= _now ? due : later).push_back(std::move(p));
    _calls = std::move(later);
    // Calls due at the same moment keep their posting order.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    for (auto& p : due) p.Call();
}

}  // namespace platform
