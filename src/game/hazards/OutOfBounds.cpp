/*
 * Turns a shape entering a boundary volume into a wreck and a delayed respawn. Relays on the
 * trigger nodes pass shapes to ShapeEntered, which raises one static event for cars and another
 * for the thrown driver. Started instances listen to both, so an entry is not tied to the instance
 * that owns the volume. Both handlers check again after the delay whether a respawn is still
 * needed.
 */
#include "game/hazards/OutOfBounds.h"

#include "engine/physics/Collider.h"
#include "game/cameras/CameraController.h"
#include "game/hazards/RespawnManager.h"
#include "game/hazards/VehicleHealth.h"
#include "game/main/GameServices.h"
#include "game/frame/Extensions.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
// Trigger callbacks arrive on the volume's own node, so each volume needs this small script to
// pass them on.
class OutOfBoundsRelay : public engine::SceneScript {
public:
    bool WantsFrameCalls() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override { OutOfBounds::ShapeEntered(other); }
};
}  // namespace

engine::GameEvent<CarController*>& OutOfBounds::OnCollideTrigger() {
    static engine::GameEvent<CarController*> event;
    return event;
}

engine::GameEvent<>& OutOfBounds::OnDriverOut() {
    static engine::GameEvent<> event;
    return event;
}

namespace {
bool IsThrownDriver(const engine::SceneNode* node) {
    IRespawnDriver* driver = GameServices::Get().Driver;
    if (!driver || !driver->DriverIsKicked()) return false;
    const engine::SceneNode* body = driver->DriverRagdollNode();
    // Walks up from the limb to the ragdoll root, so any shape below the root counts; without a
    // root the loop never starts.
    for (const engine::SceneNode* n = node; n && body; n = n->Parent())
        if (n == body) return true;
    return false;
}
}  // namespace

void OutOfBounds::ShapeEntered(engine::Collider& other) {
    engine::SceneNode* node = other.Node();
    // Nodes named "Detector" are ignored even when they belong to a car.
    if (!node || node->Name == "Detector") return;
    if (auto* car = node->GetComponentInParent<CarController>()) OnCollideTrigger().Invoke(car);
    else if (IsThrownDriver(node)) OnDriverOut().Invoke();
}

void OutOfBounds::AssignCar(CarController* controller) {
    _car.Reset(controller);
    if (controller) Health.Reset(controller->Node()->GetComponent<VehicleHealth>());
}

void OutOfBounds::OnStart() {
    // The check keeps a node that is listed twice, or already has a relay, from raising each entry
    // twice.
    for (auto& t : Triggers)
        if (t && !t->Node()->GetComponent<OutOfBoundsRelay>()) t->Node()->AddComponent<OutOfBoundsRelay>();
    _listener = OnCollideTrigger().AddListener([this](CarController* car) { Handle(car); });
    _driverListener = OnDriverOut().AddListener([this] { HandleDriver(); });
    Extensions::Timer(
        this,
        [this] {
            // A car set through AssignCar before the timer fires is kept.
            if (!_car)
                if (auto* player = PlayerController::Instance()) _car = player->Car;
            _camera.Reset(CameraController::Instance());
        },
        0.5f);
}

void OutOfBounds::Handle(CarController* car) {
    // Until a car is known, by timer or AssignCar, entries are ignored.
    if (!_car) return;
    // Another car leaving the map must not stop the player's.
    if (car && car != _car.Get()) return;
    _car->BlockControl = true;
    if (!_camera) _camera.Reset(CameraController::Instance());
    if (_camera) _camera->SetEnabled(false);
    if (!Health) Health.Reset(_car->Node()->GetComponent<VehicleHealth>());
    if (Health) Health->AddHealth(-HealthCost);
    // Nobody should have to find R to get back onto the map; a respawn that already ran (R, water)
    // has lifted the block, and then this one stands down.
    Extensions::Timer(
        this,
        [this] {
            // With the default delay, an exit at 0 s asks for the respawn at 1.5 s and the car
            // moves at about 2.5 s. Several shapes may each start a timer; requests made while a
            // respawn is running are dropped by RespawnManager.
            if (_car && _car->BlockControl)
                if (auto* respawn = RespawnManager::Instance()) respawn->RespawnCar(false);
        },
        RespawnDelay);
}

void OutOfBounds::HandleDriver() {
    Extensions::Timer(
        this,
        [] {
            IRespawnDriver* driver = GameServices::Get().Driver;
            if (!driver || !driver->DriverIsKicked()) return;  // already brought back
            if (auto* respawn = RespawnManager::Instance()) respawn->RespawnCar(false);
        },
        RespawnDelay);
}

}  // namespace game
