#pragma once
#include <functional>

namespace platform {
class ReviewService;
}

namespace game {

/// The once-per-install store review request of the menu start.
namespace ReviewRequest {

/// The review service of the run (a local stand-in of the platform's prompt).
platform::ReviewService& Service();
/// Asks for a review flow when the ad layer has cleared "IsFirstTime", no request succeeded
/// before ("Showed_Review_Request") and more than 360 s of real time have passed; the flow is
/// launched when the request succeeds, and only then is the request stored as done.
/// `launched` runs after a successful launch. False when the rules say no.
bool TryRequest(std::function<void()> launched);
/// Delivers the service's callbacks (real seconds).
void Tick(float realDt);

}  // namespace ReviewRequest

}  // namespace game
