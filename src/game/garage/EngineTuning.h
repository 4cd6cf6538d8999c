#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/garage/UniversalTuning.h"
#include "game/garage/VehicleInfo.h"

namespace engine {
class Image;
}

namespace game {

/// The engine upgrades of the car on show: each adds fixed amounts to its three stat factors;
/// "nitro" and "turbo" also switch the car's boost and turbo on. Upgrades are bought once per car
/// and never selected; the bars show the car with its bought upgrades and, behind them, what a
/// previewed one would add.
class EngineTuning : public UniversalTuning {
public:
    /// The amounts an upgrade adds (its `Stats`' TopSpeed, Power and Control).
    struct ItemReference {
        std::string Name;
        VehicleInfo Stats;
    };
    static EngineTuning* Instance() { return s_instance.Get(); }

    std::vector<ItemReference> _itemReferences;
    engine::Ref<engine::Image> _powerBarDifferenceFill;
    engine::Ref<engine::Image> _topSpeedDifferenceFill;
    engine::Ref<engine::Image> _controlDifferenceFill;

    /// The amounts of the first reference with that name (all zero for none).
    virtual VehicleInfo GetStats(const std::string& name) const;
    /// The designer record of the car on show (its catalogue item in the car list).
    virtual VehicleInfo GetCarDefaultStats() const;
    /// The car's factors plus those of every bought upgrade.
    virtual VehicleInfo GetCurrentStats() const;
    virtual bool IsNitroBought() const;
    virtual bool IsTurboBought() const;

    /// The stat bars for a previewed upgrade (bound to the preview event).
    void LoadPreview(UniversalItem* previewItem);

    void FillContent() override;
    void LoadItemPreview(UniversalItem* item, bool ignoreButton, bool ignoreStats) override;
    void TryPurchaseItem(UniversalItem* item, GarageUI_Element* element) override;
    void OnCreated() override;
    void OnDestroyed() override;

protected:
    void StartWindow() override;
    std::string BuyEventName() const override { return {}; }

private:
    engine::TimedRoutine TuningStart();
    bool IsBought(const std::string& name) const;
    void ShowBars(const VehicleInfo& bars, const VehicleInfo* gain);
    engine::ScopedConnection _previewConnection;
    bool _previewBound = false;
    static inline engine::Ref<EngineTuning> s_instance;
};

}  // namespace game
