/*
 * Keeps two currency balances in the PrefsStore and shows them on optional labels. The static
 * functions work on the store alone, while the members write through them and then put the stored
 * figure on their own instance's label. SmoothAdd stores the full sum first and lets timers raise
 * the label towards it. Live scripts enter a shared list when created and leave it when destroyed,
 * and Instance picks the newest from it.
 */
#include "game/economy/Economics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
// Newest last; destroyed ones read empty and are skipped.
std::vector<engine::Ref<Economics>>& Instances() {
    static std::vector<engine::Ref<Economics>> list;
    return list;
}

// Rounds up, where FormatBalance rounds down: 1250.2 gives 1251 here and 1250 there. The negated
// range test also catches NaN, for which both comparisons are false, and keeps the cast within
// what long long can hold.
std::string FormatCeil(float value) {
    double v = std::ceil(static_cast<double>(value));
    if (!(v > -1e15 && v < 1e15)) v = 0;
    return std::to_string(static_cast<long long>(v));
}

void Show(engine::Text* label, float balance) {
    if (label) label->Content = Economics::FormatBalance(balance);
}

// The amount added to the label per tick, and the delay for each unit of the reward. Both settings
// below put 0.005 s between ticks: 100 * 0.00005 and 10 * 0.0005.
struct CountUp {
    float Step;
    float SecondsPerUnit;
};
constexpr CountUp DollarsCountUp{100, 0.00005f};
constexpr CountUp RPCountUp{10, 0.0005f};
}  // namespace

float EconomicsSaver::Saver::Load() const {
    auto* store = platform::PrefsStore::Instance();
    return store ? store->GetFloat(Key, Default) : Default;
}

void EconomicsSaver::Saver::Save(float value) const {
    auto* store = platform::PrefsStore::Instance();
    if (!store) {
        engine::Log::Error(std::string("Economics: no save store, ") + Key + " not kept");
        return;
    }
    store->SetFloat(Key, value);
}

Economics* Economics::Instance() {
    auto& list = Instances();
    std::erase_if(list, [](const engine::Ref<Economics>& r) { return !r; });
    return list.empty() ? nullptr : list.back().Get();
}

void Economics::OnCreated() { Instances().emplace_back(this); }

void Economics::OnDestroyed() {
    std::erase_if(Instances(), [this](const engine::Ref<Economics>& r) { return !r || r.Get() == this; });
}

// Writing the stored values back puts them on the labels.
void Economics::OnStart() {
    SetDollars(Dollars());
    SetRP(RP());
}

float Economics::DollarsStatic() { return EconomicsSaver::DollarsSaver.Load(); }
float Economics::RPStatic() { return EconomicsSaver::RPSaver.Load(); }

// Refuses NaN and infinity, since a stored NaN would make each later sum NaN as well.
void Economics::SetDollarsStatic(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Error("Economics: refused a Dollars balance that is not a number");
        return;
    }
    EconomicsSaver::DollarsSaver.Save(value);
}

void Economics::SetRPStatic(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Error("Economics: refused an RP balance that is not a number");
        return;
    }
    EconomicsSaver::RPSaver.Save(value);
}

std::string Economics::FormatBalance(float value) {
    double v = std::floor(static_cast<double>(value));
    if (!(v > -1e15 && v < 1e15)) v = 0;
    return std::to_string(static_cast<long long>(v));
}

float Economics::Dollars() const { return DollarsStatic(); }
float Economics::RP() const { return RPStatic(); }

// Shows what the store returns and not value, so after a refused write the label still has the
// stored balance.
void Economics::SetDollars(float value) {
    SetDollarsStatic(value);
    Show(_dollarsText.Get(), DollarsStatic());
}

void Economics::SetRP(float value) {
    SetRPStatic(value);
    Show(_rpText.Get(), RPStatic());
}

bool Economics::AddDollars(float value) {
    float next = Dollars() + value;
    // Only a deduction can be refused: with 300 stored, -300 leaves 0 and passes, while -500 would
    // leave -200 and fails.
    if (value < 0 && next < 0) {
        engine::Log::Warning("Economics: not enough Dollars for " + FormatBalance(-value));
        return false;
    }
    SetDollars(next);
    return true;
}

bool Economics::AddRP(float value, bool updateText) {
    float next = RP() + value;
    if (value < 0 && next < 0) {
        engine::Log::Warning("Economics: not enough RP for " + FormatBalance(-value));
        return false;
    }
    if (updateText) SetRP(next);
    else SetRPStatic(next);
    return true;
}

bool Economics::TrySpend(Currency currency, float price) {
    // A negative price would pass the balance test and add money when subtracted.
    if (!std::isfinite(price) || price < 0) return false;
    switch (currency) {
        case Currency::Dollars:
            if (Dollars() < price) return false;
            SetDollars(Dollars() - price);
            return true;
        case Currency::RP:
            if (RP() < price) return false;
            SetRP(RP() - price);
            return true;
        case Currency::Ad: return false;
    }
    return false;
}

void Economics::SmoothAddDollars(int value) { SmoothAdd(true, value); }
void Economics::SmoothAddRP(int value) { SmoothAdd(false, value); }

void Economics::SmoothAdd(bool dollars, int value) {
    const CountUp c = dollars ? DollarsCountUp : RPCountUp;
    // Read before the store changes, because the label counts up from the old balance.
    auto shown = std::make_shared<float>(dollars ? Dollars() : RP());
    float stored = *shown + static_cast<float>(value);
    if (dollars) SetDollarsStatic(stored);
    else SetRPStatic(stored);
    // Every tick of this count-up shares one shown figure; each clamps to the balance stored at its
    // moment, so the label never shows more than is stored and the last tick lands on it.
    // A huge reward would start one timer per step; past MaxTicks the steps grow instead, and the
    // last tick still lands on the stored balance.
    constexpr int64_t MaxTicks = 1000;
    // The division rounds up, so the tick count stays within MaxTicks. For 250000 Dollars it gives
    // 250, hence 1000 ticks of 250 in place of 2500 ticks of 100.
    const int64_t step = std::max<int64_t>(static_cast<int64_t>(c.Step), (static_cast<int64_t>(value) + MaxTicks - 1) / MaxTicks);
    // Scales the delay so that a larger step keeps the same gap: with step 250 it is 0.00002 s per
    // unit, again 0.005 s per tick, and the last of 1000 ticks is due at 4.995 s.
    const float perUnit = c.SecondsPerUnit * c.Step / static_cast<float>(step);
    for (int64_t offset = 0; offset < value; offset += step) {
        Extensions::Timer(
            this,
            [this, shown, dollars, step] {
                engine::Text* label = dollars ? _dollarsText.Get() : _rpText.Get();
                if (!label) return;
                // Read anew at each tick, since money may be spent during the count. From 1000
                // with 500 added and 400 then spent, the figure stops at 1100.
                float balance = dollars ? DollarsStatic() : RPStatic();
                *shown += static_cast<float>(step);
                if (*shown > balance) *shown = balance;
                if (*shown < 0) *shown = 0;
                label->Content = FormatCeil(*shown);
            },
            static_cast<float>(offset) * perUnit);
    }
}

}  // namespace game
