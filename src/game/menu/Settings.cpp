/*
 * Shows, stores and applies the player's settings. Each slider and switcher keeps its value in
 * PlainPrefs under its own Name: Init reads it, and a change updates the label, writes the
 * preference and fires ValueChangedEvent. Settings::OnStart links those events to sound, language,
 * shadows and the window by comparing names. ApplyStored applies stored choices straight from the
 * preferences, without the controls. TargetFrameSwitch handles the frame limit in the same store,
 * and AddSettingsReport writes out both stored and live values.
 */
#include "game/menu/Settings.h"

#include "game/garage/Paint.h"
#include "game/garage/WheelsColor.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/LocalizedText.h"
#include "game/effects/AudioManager.h"
#include "game/frame/AskScreen.h"
#include "game/frame/LoadScene.h"
#include "game/menu/BuildVersion.h"
#include "game/menu/Consent.h"
#include "game/menu/ControlBindings.h"
#include "game/vehicle/VehicleSettings.h"
#include "platform/Localizer.h"
#include "platform/PlainPrefs.h"

namespace game {

namespace {
platform::PlainPrefs* Prefs() { return platform::PlainPrefs::Instance(); }
std::string Tr(const std::string& term) {
    auto* l = platform::Localizer::Instance();
    return l ? l->Localize(term) : term;
}
void SetText(engine::Text* label, const std::string& text) {
    if (label) label->Content = text;
}
int DefaultFps() { return VehicleSettings::IsMobilePlatform ? 30 : 60; }

// The desktop switchers' choices, shared by the window and the start-up.
bool ParseResolution(const std::string& key, int& w, int& h) {
    size_t x = key.find('x');
    if (x == std::string::npos) return false;
    // std::stoi throws on text without a leading number and on overflow; either one counts as an
    // unreadable resolution. "1920x1080" gives 1920 and 1080, and the limits below are inclusive.
    try {
        w = std::stoi(key.substr(0, x));
        h = std::stoi(key.substr(x + 1));
    } catch (...) {
        return false;
    }
    return w >= 640 && h >= 360 && w <= 7680 && h <= 4320;
}

// The "Shadows" switcher's keys are the render quality levels, lowest first.
const std::vector<std::string> ShadowKeys = {"shadows_low", "shadows_medium", "shadows_high"};

// The key's position is the quality level, so "shadows_medium" at index 1 sets level 1, and an
// unknown key changes nothing. The live frame target rises to 144 while the stored "MaxFps" keeps
// its value.
void ApplyShadows(const std::vector<std::string>& keys, const std::string& key) {
    auto* render = engine::RenderModule::Instance();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (!render || it == keys.end()) return;
    render->SetQualityLevel(static_cast<int>(it - keys.begin()));
    render->SetTargetFrameRate(144);
}

engine::RenderWindow* Window() {
    auto* render = engine::RenderModule::Instance();
    return render ? render->Window() : nullptr;
}

void ApplyWindowMode(const std::string& key) {
    // An offscreen or missing window is left alone, but the preference below is written all the
    // same.
    if (auto* w = Window(); w && !w->IsOffscreen()) w->SetFullscreen(key == "mode_fullscreen");
    // The app reads this at start, and F11 writes it.
    if (Prefs()) Prefs()->SetInt("Fullscreen", key == "mode_fullscreen" ? 1 : 0);
}

void ApplyResolution(const std::string& key) {
    int width = 0, height = 0;
    if (!ParseResolution(key, width, height)) return;
    // A full-screen window keeps its size; the choice is still stored by the switcher.
    if (auto* w = Window(); w && !w->IsFullscreen()) w->SetSize(width, height);
}

void ApplyVsync(const std::string& key) {
    // Any key other than "vsync_off" turns vsync on, an empty one included.
    if (auto* w = Window(); w && !w->IsOffscreen()) w->SetVsync(key != "vsync_off");
}
}  // namespace

std::string Settings::Percent(float value) {
    // Rounding matters because floats fall just short: 0.29f times 100 is about 28.999999, which a
    // plain cast would show as 28%.
    return engine::Format("{0}%", static_cast<int>(std::nearbyint(static_cast<double>(value) * 100.0)));
}

// --- CustomSlider ---

void Settings::CustomSlider::Init() {
    // This drops earlier listeners, so handlers must be added after Init, as OnStart does. They
    // therefore do not receive the starting value sent at the end of Init.
    ValueChangedEvent.RemoveAllListeners();
    if (!Slider) {
        engine::Log::Error("Settings: slider \"" + Name + "\" has no slider widget");
        return;
    }
    _widget = Slider->OnValueChanged.AddListener([this](float v) { OnValueChanged(v); });
    float stored = Prefs() ? Prefs()->GetFloat(Name, 1.0f) : 1.0f;
    // Once, also when the widget already holds the value and would stay silent: the label shows it.
    Slider->SetValueWithoutNotify(stored);
    // The value is read back from the widget, so the label and the preference follow what the
    // slider really holds.
    OnValueChanged(Slider->Value());
}

void Settings::CustomSlider::OnValueChanged(float value) {
    SetText(ValueText.Get(), Percent(value));
    if (Prefs()) Prefs()->SetFloat(Name, value);
    ValueChangedEvent.Invoke(value);
}

// --- CustomSwitcher ---

void Settings::CustomSwitcher::Init() {
    SelectedKey = Prefs() ? Prefs()->GetString(Name, DefaultKey) : DefaultKey;
    SetText(ValueText.Get(), SelectedKey.empty() ? "" : Tr(SelectedKey));
    // During the first OnStart the handlers for shadows, language and the window are not added
    // yet, so this call does not reach them.
    ValueChangedEvent.Invoke(SelectedKey);
    if (LeftButton) {
        // Clearing the button first means that a repeated Init does not make one click step twice.
        LeftButton->OnClick.RemoveAllListeners();
        _left = LeftButton->OnClick.AddListener([this] { SwitchLeft(); });
    }
    if (RightButton) {
        RightButton->OnClick.RemoveAllListeners();
        _right = RightButton->OnClick.AddListener([this] { SwitchRight(); });
    }
}

void Settings::CustomSwitcher::SwitchLeft() { Step(-1); }
void Settings::CustomSwitcher::SwitchRight() { Step(1); }

void Settings::CustomSwitcher::Step(int direction) {
    AskScreen* ask = AskScreen::Instance();
    // The switcher steps without asking when no question is set up or the scene has no AskScreen.
    if (!askSetup.AskBeforeSwitch || !ask) {
        StepNow(direction);
        return;
    }
    ask->ShowScreen(
        askSetup.QuestionKey, true,
        [this, direction] {
            // The new choice is stored at once, so the reloaded scene reads it.
            if (LoadScene* loader = LoadScene::Instance()) loader->Load("current");
            if (AskScreen* a = AskScreen::Instance()) a->ShowScreen("", false, nullptr, nullptr);
            StepNow(direction);
        },
        [] {
            if (AskScreen* a = AskScreen::Instance()) a->ShowScreen("", false, nullptr, nullptr);
        });
}

void Settings::CustomSwitcher::StepNow(int direction) {
    if (Keys.empty()) return;
    auto it = std::find(Keys.begin(), Keys.end(), SelectedKey);
    // An unknown key counts as -1, so a step right lands on the first key and a step left on the
    // last. With three keys, right from index 2 gives 3 and wraps to 0, and left from 0 gives -1
    // and wraps to 2.
    int index = it == Keys.end() ? -1 : static_cast<int>(it - Keys.begin());
    int last = static_cast<int>(Keys.size()) - 1;
    int i = index + direction;
    if (direction < 0 && index < 0) i = last;
    else if (i < 0) i = last;
    else if (i > last) i = 0;
    SelectedKey = Keys[static_cast<size_t>(i)];
    SendUpdate();
}

void Settings::CustomSwitcher::SendUpdate() {
    SetText(ValueText.Get(), Tr(SelectedKey));
    // The key must be stored before the event fires: the language handler calls
    // RefreshSwitcherTexts, which reads the keys back from the preferences and would otherwise
    // show the old language.
    if (Prefs()) Prefs()->SetString(Name, SelectedKey);
    ValueChangedEvent.Invoke(SelectedKey);
    // Material switchers are recognised by parts of their name: "PaintMaterial" goes to Paint and
    // "WheelsMaterial" to WheelsColor.
    if (Name.find("Material") != std::string::npos) {
        if (Name.find("Paint") != std::string::npos) {
            if (Paint* paint = Paint::Instance()) paint->OnMatSwitch(SelectedKey);
        } else if (Name.find("Wheels") != std::string::npos) {
            if (WheelsColor* wheels = WheelsColor::Instance()) wheels->OnMatSwitch(SelectedKey);
        }
    }
}

// --- Settings ---

void Settings::OnStart() {
    std::string version = Tr("version");
    // std::toupper needs a value in the unsigned char range, and a byte of a non-ASCII letter can
    // be negative as a plain char.
    std::transform(version.begin(), version.end(), version.begin(), [](unsigned char c) { return std::toupper(c); });
    SetText(versionText.Get(), version + " " + BuildVersion());

    // The loop must use references: Init puts the element's own address into the widget's
    // listener, and a copy would be gone after each pass.
    for (auto& s : sliders) {
        s.Init();
        if (s.Name == "Sound") {
            s.ValueChangedEvent.AddListener([](float v) {
                if (AudioManager* a = AudioManager::Instance()) a->SetSoundVolume(v);
            });
        } else if (s.Name == "Music") {
            s.ValueChangedEvent.AddListener([](float v) {
                if (AudioManager* a = AudioManager::Instance()) a->SetMusicVolume(v);
            });
        }
    }
    for (auto& sw : switchers) {
        // The language in use is stored before Init reads it, so the switcher starts on that
        // language and not on its DefaultKey.
        if (sw.Name == "Language")
            if (auto* l = platform::Localizer::Instance(); l && Prefs()) Prefs()->SetString("Language", l->Language());
        sw.Init();
        if (sw.Name == "Shadows") {
            // The level comes from this switcher's own key list, while ApplyStored uses
            // ShadowKeys. Both need the same order, or a restart would give another quality.
            sw.ValueChangedEvent.AddListener([keys = sw.Keys](std::string key) { ApplyShadows(keys, key); });
        } else if (sw.Name == "Language") {
            engine::Ref<Settings> self(this);
            sw.ValueChangedEvent.AddListener([self](std::string key) {
                // The language has to change first, because Tr asks the localizer when the texts
                // are made again. The Ref is tested since it may no longer lead to a live window.
                if (auto* l = platform::Localizer::Instance()) l->SetLanguage(key);
                Relocalize();
                if (self) self->RefreshSwitcherTexts();
            });
        } else if (sw.Name == "WindowMode") {
            sw.ValueChangedEvent.AddListener([](std::string key) { ApplyWindowMode(key); });
        } else if (sw.Name == "Resolution") {
            sw.ValueChangedEvent.AddListener([](std::string key) { ApplyResolution(key); });
        } else if (sw.Name == "Vsync") {
            sw.ValueChangedEvent.AddListener([](std::string key) { ApplyVsync(key); });
        }
    }
}

// Labels are translated again from the stored keys, and the version line is rebuilt because its
// first word is a translated term too.
void Settings::RefreshSwitcherTexts() {
    for (auto& sw : switchers) {
        std::string key = Prefs() ? Prefs()->GetString(sw.Name, sw.DefaultKey) : sw.DefaultKey;
        SetText(sw.ValueText.Get(), Tr(key));
    }
    std::string version = Tr("version");
    std::transform(version.begin(), version.end(), version.begin(), [](unsigned char c) { return std::toupper(c); });
    SetText(versionText.Get(), version + " " + BuildVersion());
}

void Settings::Relocalize() {
    if (auto* e = engine::Engine::Instance())
        for (auto* t : e->FindObjectsOfType<LocalizedText>(true)) t->Apply();
    if (auto* c = ControlBindings::Instance()) c->Refresh();
}

void Settings::ApplyStored() {
    // This comes before the preferences check, so it runs even when there is no store.
    ApplyAnalyticsConsent();
    auto* prefs = Prefs();
    if (!prefs) return;
    // The HasKey tests leave the current language, size and vsync alone until a choice has been
    // stored.
    if (prefs->HasKey("Language"))
        if (auto* l = platform::Localizer::Instance()) l->SetLanguage(prefs->GetString("Language", "en"));
    if (auto* render = engine::RenderModule::Instance()) {
        auto it = std::find(ShadowKeys.begin(), ShadowKeys.end(), prefs->GetString("Shadows", ""));
        if (it != ShadowKeys.end()) render->SetQualityLevel(static_cast<int>(it - ShadowKeys.begin()));
        // Unlike ApplyShadows, this uses the stored limit, or the platform's default of 30 or 60,
        // and not 144.
        render->SetTargetFrameRate(prefs->GetInt("MaxFps", DefaultFps()));
    }
    if (prefs->HasKey("Resolution")) ApplyResolution(prefs->GetString("Resolution", ""));
    if (prefs->HasKey("Vsync")) ApplyVsync(prefs->GetString("Vsync", ""));
    ControlBindings::ApplyStored();
}

// --- TargetFrameSwitch ---

void TargetFrameSwitch::OnStart() {
    auto* render = engine::RenderModule::Instance();
    int fps = Prefs() ? Prefs()->GetInt("MaxFps", DefaultFps()) : DefaultFps();
    if (render) render->SetTargetFrameRate(fps);
    Refresh();
}

// The toggle steps from its own stored choice: the live target may have been raised by the menu's
// start (150) or a shadow change (144), and the label should not jump from what it showed.
void TargetFrameSwitch::Click() {
    auto* render = engine::RenderModule::Instance();
    int current = Prefs() ? Prefs()->GetInt("MaxFps", DefaultFps()) : DefaultFps();
    // Anything other than 60 goes to 60, so a stored 30 or 120 becomes 60, and only 60 becomes 30.
    int next = current == 60 ? 30 : 60;
    if (render) render->SetTargetFrameRate(next);
    if (Prefs()) Prefs()->SetInt("MaxFps", next);
    // Refresh reads the preference and not the live target, so it has to come after the new value
    // is stored.
    Refresh();
}

void TargetFrameSwitch::Refresh() {
    int fps = Prefs() ? Prefs()->GetInt("MaxFps", DefaultFps()) : DefaultFps();
    SetText(CurrentFpsText.Get(), engine::Format("Max FPS: {0}", fps));
}

void AddSettingsReport(nlohmann::json& report) {
    nlohmann::json s = nlohmann::json::object();
    auto* prefs = Prefs();
    if (prefs) {
        // The volumes are reported even if never stored, with 1.0 as the default, while the text
        // choices below appear only when their key exists.
        for (const char* f : {"Sound", "Music"}) s[f] = prefs->GetFloat(f, 1.0f);
        for (const char* k : {"Language", "Shadows", "PaintMaterial", "WheelsMaterial", "WindowMode", "Resolution", "Vsync"})
            if (prefs->HasKey(k)) s[k] = prefs->GetString(k, "");
        s["MaxFps"] = prefs->GetInt("MaxFps", DefaultFps());
        s["PrivacyPolicy_Accept"] = prefs->GetInt("PrivacyPolicy_Accept", 0);
    }
    // Lower-case "language" is the one in use and "Language" the stored choice. In the same way
    // "targetFps" is live and "MaxFps" stored, so the two can differ, for example after a shadow
    // change.
    if (auto* l = platform::Localizer::Instance()) s["language"] = l->Language();
    if (auto* render = engine::RenderModule::Instance()) {
        s["qualityLevel"] = render->QualityLevel();
        s["targetFps"] = render->TargetFrameRate();
    }
    s["bindings"] = ControlBindings::Report();
    report["settings"] = std::move(s);
}

}  // namespace game
