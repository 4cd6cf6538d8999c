#include "game/garage/Payment.h"

#include "engine/core/Log.h"

namespace game {

bool TryPay(Currency, int) {
    engine::Log::Error("No balances to pay from yet");
    return false;
}

}  // namespace game
