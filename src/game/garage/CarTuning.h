#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class TunablePart;
class VehicleColor;

/// Part swaps of a car in a driving scene: the stored list of used part names picks, per
/// category, the mesh its tunable part shows.
class CarTuning : public engine::SceneScript {
public:
    struct Part {
        std::string Name;
        int PartIndex = 0;
        int Cost = 0;
    };
    struct Category {
        std::string Name;
        engine::Ref<game::TunablePart> TunablePart;
        engine::Ref<engine::SceneNode> CameraSpot;
        std::vector<Part> Parts;
    };
    static CarTuning* Instance() { return s_instance.Get(); }

    bool _isOnGameplayScene = false;
    engine::Ref<game::VehicleColor> VehicleColor;
    std::vector<Category> Categories;

    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }
    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    static inline engine::Ref<CarTuning> s_instance;
};

}  // namespace game
