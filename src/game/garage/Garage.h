#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/garage/UniversalTuning.h"
#include "game/garage/VehicleInfo.h"

namespace game {

/// The garage's car list: a catalogue whose items are the cars. Previewing a car puts it on the
/// stand and re-dresses it with its own lists; the list is stored once for all cars.
class Garage : public UniversalTuning {
public:
    using VehicleInfo = game::VehicleInfo;

    static Garage* Instance() { return s_instance.Get(); }

    std::vector<engine::Ref<UniversalTuning>> _tunings;
    std::vector<UniversalItem> _defaultItems;
    std::shared_ptr<engine::SceneNode> _confettiEffectOnBuy;
    engine::GameEvent<> OnVehicleAssigned;
    /// Set by the scene loader: what the ready button of a bought, selected car does.
    std::function<void()> ReadyAction;

    virtual engine::SceneNode* GetCurrentVehicleObject();
    void RefreshStatsUI(UniversalItem* item, std::function<void()> action);
    void LoadVehiclePreview(UniversalItem* item);
    void FillContent() override;

    /// The stats of the car on show as its bars show them (designer factors and bought upgrades).
    VehicleInfo ShownStats();
    /// The renderers of the car on show that the paint, vinyl and tint previews dress: its
    /// record's `Renderers`, filled once from the car's active renderers when left empty. Null
    /// with no car on show.
    std::vector<engine::Ref<engine::MeshRenderer>>* ShownRenderers();
    /// Its rim renderers (`WheelsRenders`, filled once from the wheels' models when left empty).
    std::vector<engine::Ref<engine::MeshRenderer>>* ShownWheelRenderers();

    void OnCreated() override;

protected:
    void StartWindow() override;
    std::string BuyEventName() const override { return "player_buy_car"; }

private:
    engine::TimedRoutine GarageStart();
    void Merge();
    /// The designer record of the car on show (kept across merges), or null.
    VehicleInfo* ShownRecord();
    engine::ScopedConnection _buyConnection, _previewConnection, _menuConnection;
    static inline engine::Ref<Garage> s_instance;
};

}  // namespace game
