/*
 * Adds a "replay" object to a JSON report: the recorder's figures, then the state of the
 * ReplayView if there is one. Without a replay system the report is left untouched.
 */
#include "game/replay/ReplayReport.h"

#include <nlohmann/json.hpp>

#include "engine/replay/ReplaySystem.h"
#include "game/replay/ReplayView.h"

namespace game {

void AddReplayReport(nlohmann::json& report) {
    auto* sys = engine::ReplaySystem::Instance();
    if (!sys) return;
    nlohmann::json r;
    r["frames"] = sys->Recorder().FrameCount();
    r["bytes"] = sys->Recorder().Bytes();
    r["seconds"] = sys->Recorder().Buffer().Duration();
    if (ReplayView* v = ReplayView::Instance()) {
        r["open"] = v->IsOpen();
        r["photo"] = v->IsPhoto();
        // Playback values appear only while a replay is open, so readers must accept missing keys,
        // as with the notice and hint below.
        if (v->IsOpen()) {
            r["time"] = sys->Player().Time();
            r["speed"] = sys->Player().Speed;
            r["paused"] = sys->Player().Paused;
            r["camera"] = static_cast<int>(v->Camera());
        }
        if (!v->Notice().empty()) r["notice"] = v->Notice();
        r["hints"] = v->HintCount();
        if (std::string hint = v->HintShown(); !hint.empty()) r["hint"] = hint;
        if (v->IsPhoto()) {
            r["depthOfField"] = v->PhotoDepthOfField;
            r["focus"] = v->PhotoFocus;
            r["blur"] = v->PhotoBlur;
        }
    }
    report["replay"] = r;
}

}  // namespace game
