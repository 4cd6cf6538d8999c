#pragma once
#include <set>

#include "engine/core/Events.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/PointerEvents.h"

namespace game {

/// A widget held by a finger or the mouse: raises OnHeld(true) on the first press and
/// OnHeld(false) when the last pointer lifts or the widget goes away mid-press.
class HoldButton : public engine::SceneScript, public engine::PointerHandler {
public:
    engine::GameEvent<bool> OnHeld;  ///< true on press, false on release

    bool IsHeld() const { return !_pointers.empty(); }

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnDisabled() override;
    bool WantsFrameCalls() const override { return false; }

private:
    std::set<int> _pointers;
};

}  // namespace game
