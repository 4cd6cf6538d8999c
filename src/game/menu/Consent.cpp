/*
 * Handles the player's consent and logs play time. Accepting the policy panel stores the answer,
 * and the analytics log takes its consent from that stored value. The GDPR form follows a chain of
 * callbacks, from update request to load, show and dismissal, driven by a service ticked in real
 * time, and passes the answer to the ad service. The play-time script logs the start of known maps
 * and their milestones; two small scripts hide text by platform and open a link.
 */
#include "game/menu/Consent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/Extensions.h"
#include "game/menu/AdManager.h"
#include "game/menu/Analytics.h"
#include "game/vehicle/VehicleSettings.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlainPrefs.h"
#include "platform/UrlOpener.h"

namespace game {

namespace {
platform::PlainPrefs* Prefs() { return platform::PlainPrefs::Instance(); }
}  // namespace

void ApplyAnalyticsConsent() {
    auto* log = platform::AnalyticsLog::Instance();
    // Consent needs a stored 1. A missing store or a key never written counts as no.
    if (log) log->SetConsent(Prefs() && Prefs()->GetInt(PrivacyPolicyAsk::AcceptKey, 0) == 1);
}

// --- PrivacyPolicyAsk ---

bool PrivacyPolicyAsk::Active() const { return group && group->BlocksRaycasts && group->Alpha > 0; }

void PrivacyPolicyAsk::OnStart() {
    // A panel set beforehand is kept; otherwise the CanvasGroup on this node is used.
    if (!group) group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    if (!group) {
        engine::Log::Error("PrivacyPolicyAsk: no panel");
        return;
    }
    // Without a store the panel is shown too, since an earlier answer cannot be read.
    if (!Prefs() || Prefs()->GetInt(AcceptKey, 0) != 1) {
        Extensions::SmoothAppear(group.Get(), 999);
        group->BlocksRaycasts = true;
        group->Interactable = true;
    } else {
        Extensions::SmoothDisappear(group.Get(), 999);
        group->BlocksRaycasts = false;
        // Listeners are told even though no panel was shown, so whatever waits for this event goes
        // on without a click.
        OnPolicyClosed.Invoke();
    }
}

void PrivacyPolicyAsk::OpenPolicy() {
    if (!PolicyUrl.empty()) platform::UrlOpener::OpenUrl(PolicyUrl);
}

void PrivacyPolicyAsk::Accept() {
    // Stored before the next call, which reads the key back to set the log's consent.
    if (Prefs()) Prefs()->SetInt(AcceptKey, 1);
    ApplyAnalyticsConsent();
    if (group) {
        Extensions::SmoothDisappear(group.Get(), 2);
        group->BlocksRaycasts = false;
    }
    OnPolicyClosed.Invoke();
}

// --- GDPRForm ---

void GDPRForm::OnCreated() {
    _service.SetStore(Prefs());
    // The dialog waits for the player's answer; it never answers for him.
    _service.SetFormSeconds(-1);
    _service.SetDelaySeconds(0.3f);
}

void GDPRForm::OnStart() {
    ShowDialog(false);
    if (StartOnFirstFrame) StartFlow();
}

void GDPRForm::OnFrame() { _service.Tick(engine::Time::UnscaledDeltaTime()); }

void GDPRForm::StartFlow() {
    // The flow starts once per form. A later call does nothing, even if the first request ended in
    // an error.
    if (_started) return;
    _started = true;
    // The callbacks check this reference, so an answer that arrives after the form is gone is
    // ignored.
    engine::Ref<GDPRForm> self(this);
    _service.RequestInfoUpdate([self](const std::string& error) {
        if (!self) return;
        if (!error.empty()) {
            engine::Log::Warning("GDPRForm: " + error);
            return;
        }
        if (!self->_service.IsFormAvailable()) return;
        self->_service.LoadForm([self](const std::string& e) {
            if (self) self->Loaded(e);
        });
    });
}

void GDPRForm::Loaded(const std::string& error) {
    if (!error.empty()) {
        engine::Log::Warning("GDPRForm: " + error);
        return;
    }
    // Required opens the dialog. Obtained means an answer already exists, so it is passed on
    // without asking. Other states end the flow here.
    if (_service.Status() == platform::ConsentStatus::Required) {
        engine::Ref<GDPRForm> self(this);
        ShowDialog(true);
        _service.ShowForm([self](const std::string& e) {
            if (self) self->Dismissed(e);
        });
    } else if (_service.Status() == platform::ConsentStatus::Obtained) {
        PassConsent();
    }
}

void GDPRForm::Dismissed(const std::string& error) {
    ShowDialog(false);
    // A failed form stops here: no answer is passed on and no new form is loaded.
    if (!error.empty()) {
        engine::Log::Warning("GDPRForm: " + error);
        return;
    }
    if (_service.Status() == platform::ConsentStatus::Obtained) PassConsent();
    engine::Ref<GDPRForm> self(this);
    // Goes back through Loaded, so a dismissal that leaves the status at Required brings the
    // dialog up again.
    _service.LoadForm([self](const std::string& e) {
        if (self) self->Loaded(e);
    });
}

// The answer itself goes to the ad service: a "no" is an answer, not a consent.
void GDPRForm::PassConsent() {
    if (AdManager* ads = AdManager::Instance()) ads->Service().SetConsent(_service.Personalized());
}

void GDPRForm::ShowDialog(bool show) {
    if (!group) return;
    if (show) Extensions::SmoothAppear(group.Get(), 6);
    else Extensions::SmoothDisappear(group.Get(), 999);
    // Input follows at once and does not wait for the fade.
    group->BlocksRaycasts = show;
    group->Interactable = show;
}

// --- PlaytimeAnalytics ---

namespace {
struct MapEvents {
    const char* Scene;
    const char* Prefix;
};
constexpr MapEvents Maps[] = {{"StuntPark", "player_play_stuntpark"},
                              {"Trampoline", "player_play_ramptrack"},
                              {"Rings", "player_play_ringstrack"}};
const char* PrefixOf(const std::string& scene) {
    // The name must match exactly; other scenes give null, and their callers log nothing.
    for (const auto& m : Maps)
        if (scene == m.Scene) return m.Prefix;
    return nullptr;
}
}  // namespace

std::string PlaytimeAnalytics::MilestoneEvent(const std::string& scene, int seconds) {
    const char* prefix = PrefixOf(scene);
    if (!prefix) return "";
    // Whole minutes by integer division: StuntPark at 180 seconds gives
    // "player_play_stuntpark_3min".
    return std::string(prefix) + "_" + std::to_string(seconds / 60) + "min";
}

void PlaytimeAnalytics::OnStart() {
    auto* e = engine::Engine::Instance();
    // Read once at the start, so later milestones are counted for this scene.
    _currentScene = e && e->ActiveScene() ? e->ActiveScene()->Name : "";
    if (const char* prefix = PrefixOf(_currentScene)) {
        LogAnalytics(prefix);
        LogAnalytics(std::string(prefix) + "_started");
    }
}

void PlaytimeAnalytics::OnFrame() {
    // Game time: a pause or a full-screen ad does not count.
    _totalGameplay += engine::Time::DeltaTime();
    struct Mark {
        int Seconds;
        bool* Flag;
    };
    // Each mark points at its own flag, which lets one loop test and set them all.
    const Mark marks[] = {{60, &_1min}, {180, &_3min}, {300, &_5min}, {600, &_10min}, {900, &_15min}, {1200, &_20min}};
    for (const Mark& m : marks) {
        // The flag makes a mark fire once. If one long frame takes the total from 50 to 190
        // seconds, the 60 and 180 marks both fire, in that order.
        if (*m.Flag || _totalGameplay < static_cast<float>(m.Seconds)) continue;
        *m.Flag = true;
        std::string event = MilestoneEvent(_currentScene, m.Seconds);
        if (!event.empty()) LogAnalytics(event);
    }
}

// --- HidePlatformText, OpenURL ---

void HidePlatformText::OnStart() {
    bool mobile = VehicleSettings::IsMobilePlatform;
    // Android text is hidden on mobile and Desktop text off mobile; another platform value hides
    // nothing.
    bool here = platform == Platform::Android ? mobile : platform == Platform::Desktop ? !mobile : false;
    if (here) Node()->SetActive(false);
}

void OpenURL::OpenLink(std::string url) { platform::UrlOpener::OpenUrl(url); }

}  // namespace game
