/*
 * Asks for a store review in two steps, request and then launch, once the stored flags and the
 * running time allow it. The results come back through callbacks, which Tick delivers.
 */
#include "game/menu/ReviewRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/PrefsStore.h"
#include "platform/ReviewService.h"

namespace game::ReviewRequest {

platform::ReviewService& Service() {
    static platform::ReviewService service;
    return service;
}

bool TryRequest(std::function<void()> launched) {
    auto* store = platform::PrefsStore::Instance();
    if (!store) return false;
    // A missing "IsFirstTime" reads as true, so an empty store refuses the request.
    if (store->GetBool("IsFirstTime", true) || store->GetBool("Showed_Review_Request", false)) return false;
    if (engine::Time::RealtimeSinceStartup() <= 360.0) return false;
    Service().RequestReviewFlow([launched = std::move(launched)](const std::string& error) {
        if (!error.empty()) {
            engine::Log::Warning("Review request failed: " + error);
            return;
        }
        Service().LaunchReviewFlow([launched](const std::string& launchError) {
            if (!launchError.empty()) {
                engine::Log::Warning("Review flow failed: " + launchError);
                return;
            }
            // The store is looked up again because this callback runs after TryRequest has
            // returned.
            if (auto* s = platform::PrefsStore::Instance()) s->SetBool("Showed_Review_Request", true);
            if (launched) launched();
        });
    });
    // True means the request was started; it may still fail later.
    return true;
}

void Tick(float realDt) { Service().Tick(realDt); }

}  // namespace game::ReviewRequest
