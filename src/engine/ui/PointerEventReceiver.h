#pragma once
#include "engine/core/Events.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

/// Gives any widget pointer events for other scripts to listen to. A finger sliding onto and
/// off the widget raises Enter and Exit. Works whether or not the groups above are interactable.
class PointerEventReceiver : public Component, public PointerHandler {
public:
    using Event = GameEvent<const PointerEventData&>;
    Event Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll;

    void OnPointerEnter(const PointerEventData& e) override { Enter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { Exit.Invoke(e); }
    void OnPointerDown(const PointerEventData& e) override { Down.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { Up.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { Click.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { BeginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { Drag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { EndDrag.Invoke(e); }
    void OnScroll(const PointerEventData& e) override { Scroll.Invoke(e); }
    /// Only with drag listeners, so a plain receiver inside a scroll view does not steal its drags.
    bool WantsDrag() const override { return BeginDrag.HasListeners() || Drag.HasListeners() || EndDrag.HasListeners(); }
    bool WantsScroll() const override { return Scroll.HasListeners(); }

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace engine
