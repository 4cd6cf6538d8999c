/*
 * Spends through the scene's Economics if there is one, otherwise straight from the stored
 * balance.
 */
#include "game/garage/Payment.h"

#include "game/economy/Economics.h"

namespace game {

bool TryPay(Currency currency, int price) {
    if (currency == Currency::Ad) return false;
    if (Economics* e = Economics::Instance()) return e->TrySpend(currency, static_cast<float>(price));
    // A scene without balance labels still pays from the store.
    float balance = currency == Currency::Dollars ? Economics::DollarsStatic() : Economics::RPStatic();
    // A negative price would raise the balance, so it is refused; a price equal to the balance
    // passes and leaves 0.
    if (price < 0 || balance < static_cast<float>(price)) return false;
    if (currency == Currency::Dollars) Economics::SetDollarsStatic(balance - static_cast<float>(price));
    else Economics::SetRPStatic(balance - static_cast<float>(price));
    return true;
}

}  // namespace game
