/*
 * Registers ReplayView with the engine's type registry, exposing some of its fields and actions by
 * name.
 */
#include "game/replay/ReplayTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/replay/ReplayView.h"

namespace game {

void RegisterReplayTypes() {
    using engine::TypeBuilder;
    // Each text name is paired by hand with a member pointer. Renaming a member therefore leaves
    // its text name unchanged, and a new field or action stays out of the registry until it gets
    // an entry here.
    WP_REGISTER_COMPONENT(ReplayView, "ReplayView", [](TypeBuilder<ReplayView>& t) {
        t.Field("ReplayFolder", &ReplayView::ReplayFolder);
        t.Field("PhotoFolder", &ReplayView::PhotoFolder);
        t.Field("StartBeforeEnd", &ReplayView::StartBeforeEnd);
        t.Field("FreeSpeed", &ReplayView::FreeSpeed);
        t.Field("OrbitDistance", &ReplayView::OrbitDistance);
        t.Operation("OpenReplay", &ReplayView::OpenReplay);
        t.Operation("Close", &ReplayView::Close);
        t.Operation("OpenPhoto", &ReplayView::OpenPhoto);
        t.Operation("ClosePhoto", &ReplayView::ClosePhoto);
        t.Operation("TogglePlay", &ReplayView::TogglePlay);
        t.Operation("CycleSpeed", &ReplayView::CycleSpeed);
        t.Operation("CycleCamera", &ReplayView::CycleCamera);
        t.Operation("ToggleTarget", &ReplayView::ToggleTarget);
        t.Operation("SaveReplay", &ReplayView::SaveReplay);
        // These last three take an argument; the operations above take none.
        t.Operation("SetCamera", &ReplayView::SetCamera);
        t.Operation("SetSpeed", &ReplayView::SetSpeed);
        t.Operation("Scrub", &ReplayView::Scrub);
    });
}

}  // namespace game
