/*
 * Collects what the HUD shows at the moment of the call into one JSON object and stores it under
 * "hud". The pause screen, dashboard, popup and touch overlay are looked up afresh on each call. A
 * missing source still leaves its key in place, as null or, for "paused", as false.
 */
#include "game/hud/HudReport.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/hud/CarStateUI.h"
#include "game/hud/MobileControls.h"
#include "game/hud/MobileUI.h"
#include "game/hud/Pause.h"
#include "game/hud/Popup.h"

namespace game {

namespace {
// Markup such as <size=30> is for drawing; the report carries what the player reads.
std::string PlainText(const std::string& rich) {
    // Tags are cut by a single flag, so "<size=30>120</size> km" becomes "120 km"; a '<' that is
    // never closed drops the rest.
    std::string out;
    bool inTag = false;
    for (char c : rich) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

// With several dashboards, the first initialized one found is reported.
CarStateUI* Dashboard() {
    auto* e = engine::Engine::Instance();
    if (!e) return nullptr;
    for (auto* ui : e->FindObjectsOfType<CarStateUI>(false))
        if (ui->IsInitialized) return ui;
    return nullptr;
}
}  // namespace

void AddHudReport(nlohmann::json& report) {
    nlohmann::json h;
    Pause* pause = Pause::Instance();
    h["paused"] = pause && pause->IsPaused();
    h["timeScale"] = engine::Time::TimeScale();
    CarStateUI* dash = Dashboard();
    h["speedText"] = dash && dash->CurrentSpeedText ? nlohmann::json(PlainText(dash->CurrentSpeedText->Content)) : nullptr;
    h["gearText"] = dash && dash->CurrentGearText ? nlohmann::json(dash->CurrentGearText->Content) : nullptr;
    if (Popup* popup = Popup::Instance())
        h["popup"] = {{"visible", popup->Visible()}, {"title", popup->Title()}, {"value", popup->Value()}};
    else
        h["popup"] = nullptr;
    MobileUI* mobile = MobileUI::Instance();
    // A selected scheme counts only while the overlay is active; otherwise the key is null.
    BaseControls* scheme = mobile && mobile->OverlayActive() ? mobile->SelectedControl() : nullptr;
    h["touchScheme"] = scheme ? nlohmann::json(scheme->Node()->Name) : nullptr;
    report["hud"] = h;
}

}  // namespace game
