#pragma once
#include <set>

#include "engine/core/Events.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/PointerEvents.h"

namespace game {

/// A touch control that reports press and release, and a finger sliding onto and off it, so
/// buttons can be reached by sliding. Switching it off mid-press releases it: a held control never
/// stays stuck when its scheme goes away.
class ButtonCustom : public engine::SceneScript, public engine::PointerHandler {
public:
    bool PointerEnter = false;
    bool Pressed = false;
    engine::GameEvent<> OnPointerEnterAction, OnPointerExitAction, OnPointerDownAction, OnPointerUpAction;

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnDisabled() override;
    bool WantsFrameCalls() const override { return false; }

private:
    // Pointer ids: a second finger on the same control must not release it when it lifts first.
    std::set<int> _inside, _down;
};

}  // namespace game
