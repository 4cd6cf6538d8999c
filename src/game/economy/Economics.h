#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Text;
}

namespace game {

/// Stored balances; every read and write goes to the PrefsStore.
struct EconomicsSaver {
    struct Saver {
        const char* Key;
        float Default;
        float Load() const;
        void Save(float value) const;
    };
    static constexpr Saver DollarsSaver{"Economics_BalanceDollars", 1000.0f};
    static constexpr Saver RPSaver{"Economics_BalanceRP", 0.0f};
};

/// The two currencies and their balance labels. Balances live only in the store, so any number of
/// these scripts (one per scene that shows balances) agree.
class Economics : public engine::SceneScript {
public:
    enum class Currency { RP = 0, Dollars = 1, Ad = 2 };

    /// The newest live instance, or null.
    static Economics* Instance();

    engine::Ref<engine::Text> _dollarsText;  ///< may be empty
    engine::Ref<engine::Text> _rpText;       ///< may be empty

    virtual float Dollars() const;
    /// Stores the balance and shows it on the Dollars label.
    virtual void SetDollars(float value);
    virtual float RP() const;
    virtual void SetRP(float value);
    /// Dollars + value, stored and shown. A negative value that would leave the balance below zero
    /// changes nothing and returns false.
    virtual bool AddDollars(float value);
    /// RP + value; without updateText only the store changes. Same rule for negatives as AddDollars.
    virtual bool AddRP(float value, bool updateText);
    /// Stores the new balance at once and counts the label up in steps of 100.
    virtual void SmoothAddDollars(int value);
    /// The same in steps of 10.
    virtual void SmoothAddRP(int value);

    /// Pays price in RP or Dollars if the balance covers it; false (nothing changed) otherwise.
    /// Ad prices are not money and are refused.
    bool TrySpend(Currency currency, float price);

    /// The stored balances, never touching a label.
    static float DollarsStatic();
    static void SetDollarsStatic(float value);
    static float RPStatic();
    static void SetRPStatic(float value);

    /// A balance as its label shows it: rounded down, plain digits.
    static std::string FormatBalance(float value);

    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void SmoothAdd(bool dollars, int value);
};

}  // namespace game
