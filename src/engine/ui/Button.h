#pragma once
#include "engine/ui/Selectable.h"

namespace engine {

/// A clickable widget: OnClick fires on down and up over it while interactable.
class Button : public Selectable {
public:
    GameEvent<> OnClick;

    /// Clicks from code (game pad, tests): fires when interactable.
    void Press();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
