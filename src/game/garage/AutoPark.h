#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneScript.h"
#include "game/garage/UniversalItem.h"

namespace game {

class GarageCamera;
class Menu;
class AutoParkMenuRef;

/// The menu's car park: every car as a switched-off node, one shown at a time on the stand,
/// each with its own item catalogues.
class AutoPark : public engine::SceneScript {
public:
    /// One catalogue of a car (its key is the SaveKey of the window that shows it).
    struct ItemsInfo {
        std::string SaveManagerKey;
        std::vector<UniversalItem> Items;
    };
    /// One car of the park.
    struct VehicleInfo {
        std::string Name;  ///< the car-list item's name and the node name of its driving-scene copies
        engine::Ref<engine::SceneNode> Object;
        engine::TexturePtr Icon;
        std::vector<ItemsInfo> Items;
        engine::Vec3 DefaultPosition{0};
        engine::Vec3 DefaultRotation{0};  ///< Euler degrees
    };

    static AutoPark* Instance() { return s_instance.Get(); }

    std::vector<VehicleInfo> _vehicles;
    float _spawnHeightOffset = 0.5f;  ///< m added to the stand height when a car is shown

    virtual const std::string& DisplayedVehicle() const { return _displayedVehicle; }
    /// The record of the car on show (an empty record when none).
    virtual VehicleInfo GetInfo() const;
    virtual VehicleInfo GetFirstVehicle() const;
    virtual std::vector<VehicleInfo> Vehicles() const { return _vehicles; }
    virtual void Init();
    virtual void AssignMenuVehicles(AutoParkMenuRef& parkRef);
    virtual void ShowVehicle(const std::string& name);
    virtual void HideAllVehicles();
    virtual void ClearDisplayedVehicle() { _displayedVehicle.clear(); }
    /// The first car whose node is active (and it becomes the displayed one), or null.
    virtual engine::SceneNode* GetCurrentVehicle();

    /// The height every car stands at on the stand, m.
    static constexpr float StandHeight = 0.19f;

    void OnCreated() override { s_instance.Reset(this); }

private:
    std::string _displayedVehicle;
    engine::Ref<GarageCamera> _garageCamera;
    engine::Ref<Menu> _menu;
    static inline engine::Ref<AutoPark> s_instance;
};

/// The menu scene's car nodes by car name; binds them to the park when the menu starts.
class AutoParkMenuRef : public engine::SceneScript {
public:
    struct VehicleRef {
        std::string Name;
        engine::Ref<engine::SceneNode> SceneObject;
    };
    std::vector<VehicleRef> Refs;

    virtual void AssignReference(AutoPark& park) { park.AssignMenuVehicles(*this); }
    void OnStart() override;
};

/// The turntable under the cars: the garage camera's drags spin it, and released it eases back
/// to where it started. The cars on it never turn on their own.
class CarStand : public engine::SceneScript {
public:
    /// Turns the stand about its vertical axis, degrees.
    void Spin(float degrees);
    /// Moves each Euler angle the fraction t (0..1) back toward the starting angles.
    void EaseBack(float t);
    const engine::Vec3& OriginalRotation() const { return _originalRotation; }
    void OnCreated() override;
    void OnAfterFrame() override;

private:
    engine::Vec3 _originalRotation{0};
};

}  // namespace game
