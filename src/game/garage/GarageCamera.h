#pragma once
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/PointerEvents.h"
#include "game/garage/VehicleInfo.h"

namespace engine {
class Camera;
class CanvasGroup;
class Image;
class PointerEventReceiver;
}  // namespace engine

namespace game {

class Menu;
class CarStand;

/// The menu camera: flies between named spots as windows open, breathes its zoom while idle,
/// spins the car stand on drags and opens the customisation screen when the car is tapped.
class GarageCamera : public engine::SceneScript {
public:
    enum class CameraPosition {
        Overview = 0,
        Front = 1,
        Rear = 2,
        SideLeft = 3,
        SideRight = 4,
        Driver = 5,
        EdgeFrontRight = 6,
        OverviewWithMenu = 7,
    };
    struct CameraPositionReference {
        CameraPosition Position = CameraPosition::Overview;
        engine::Ref<engine::SceneNode> Destination;
        /// Above 0: the spot keeps its angles but backs off along them until the car on show
        /// covers this share of the view's width, so a van fits between the panels as a hatchback does.
        float FitCar = 0;
        float FitScreenX = 0;  ///< where the fitted car's centre sits across the view, -1 left .. 1 right
    };
    struct CameraWindowReference {
        std::string WindowName;
        CameraPosition Position = CameraPosition::Overview;
    };
    struct DestinationInfo {
        engine::Vec3 Position{0};
        engine::Vec3 Rotation{0};  ///< Euler degrees
    };

    static GarageCamera* Instance() { return s_instance.Get(); }

    MinMax _idleZoom{40, 45};     ///< field of view range, degrees
    float _idleZoomSpeed = 2;     ///< degrees per second
    float _moveSpeed = 2;
    float _carStandSensitivity = 2;
    std::vector<CameraPositionReference> _cameraPosReferences;
    std::vector<CameraWindowReference> _cameraWindowReferences;
    engine::Ref<CarStand> _carStand;
    engine::Ref<engine::Image> _buttonImage;  ///< invisible image over the car taking taps and drags
    engine::Ref<engine::CanvasGroup> _group;  ///< clickable once the privacy policy is closed
    engine::Ref<engine::SceneNode> target;    ///< the car on show

    virtual void SetDestination(CameraPosition pos);
    virtual void BackToOriginal();
    CameraPosition CurrentPosition() const { return _currentCameraPosition; }
    const DestinationInfo& Destination() const { return _destInfo; }
    bool IsPressing() const { return isPressing; }

    void OnPointerDown(const engine::PointerEventData& e);
    void OnPointerUp(const engine::PointerEventData& e);

    void OnCreated() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

    /// Seconds a tap must stay still before it opens "Customize".
    static constexpr float TapDelay = 0.1f;

    /// The car on show as a box in its own frame (renderers' mesh bounds), false without one.
    bool ShownCarBounds(engine::Bounds& local) const;

private:
    void WindowOpened(const std::string& name);
    void FitShownCar();

    engine::Ref<engine::Camera> _camera;
    engine::Ref<Menu> _menu;
    CameraPosition _currentCameraPosition = CameraPosition::Overview;
    bool _zoomScaling = true;
    DestinationInfo _originalPose;
    DestinationInfo _destInfo;
    float _fitCar = 0, _fitScreenX = 0;
    engine::Vec3 _mouseReference{0};
    bool isPressing = false;
    engine::ScopedConnection _windowConnection, _customConnection, _downConnection, _upConnection;
    static inline engine::Ref<GarageCamera> s_instance;
};

}  // namespace game
