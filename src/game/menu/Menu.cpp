/*
 * Shows one menu window at a time by fading canvas groups and switching their input flags.
 * MenuStart fills _canvases by matching canvas node names against a fixed table; until then a
 * built-in window cannot be shown. OpenWindow closes the registered windows, fades the requested
 * one in and records the current and previous names, which OpenPreviousWindow and
 * CurrentCanvasGroup rely on. Names outside the table can be served by callbacks in
 * CustomCanvases.
 */
#include "game/menu/Menu.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/Extensions.h"
#include "game/frame/LoadingScreen.h"
#include "game/garage/GarageCamera.h"
#include "game/menu/ReviewRequest.h"
#include "platform/AnalyticsLog.h"

namespace game {

namespace {
// Name is the string callers pass to OpenWindow; Canvas is the scene node that RegisterCanvases
// looks for.
struct WindowRow {
    const char* Name;
    const char* Canvas;
};
// Row positions are cast to Window and back, so the order must match that enum.
constexpr std::array<WindowRow, Menu::WindowCount> Rows = {{
    {"Main", "Main Menu Canvas"},
    {"Settings", "Settings Canvas"},
    {"Garage", "Garage Canvas"},
    {"UniversalTuning", "Tuning Canvas"},
    {"Challenges", "Challenges Canvas"},
    {"FreeMode", "Free Ride Canvas"},
    {"Donate", "Shop Canvas"},
    {"Customize", "Customize Canvas"},
    {"Subcustomize", "Subcustomize Canvas"},
    {"DailyReward", "Daily Rewards Canvas"},
    {"LevelInfo", "Level Up Canvas"},
}};
}  // namespace

const char* Menu::WindowName(Window w) { return Rows[static_cast<size_t>(w)].Name; }
const char* Menu::CanvasName(Window w) { return Rows[static_cast<size_t>(w)].Canvas; }

std::optional<Menu::Window> Menu::ParseWindow(const std::string& name) {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (name == Rows[i].Name) return static_cast<Window>(i);
    return std::nullopt;
}

void Menu::OnCreated() { s_instance.Reset(this); }

void Menu::OnStart() { StartRoutine(MenuStart()); }

bool Menu::CameraAtDriver() const {
    // _camera is set in MenuStart; before that the answer is false.
    return _camera && _camera->CurrentPosition() == GarageCamera::CameraPosition::Driver;
}

const Menu::CanvasInfo* Menu::GetCanvas(Window w) const {
    auto it = _canvases.find(w);
    return it == _canvases.end() ? nullptr : &it->second;
}

void Menu::OpenWindow(const std::string& requested) {
    // The copy is needed: OpenPreviousWindow passes _previousWindowName by reference, and that
    // member is overwritten further down.
    std::string name = requested;
    // From the driver's position the customize window is replaced by the main one;
    // CurrentCanvasGroup applies the same rule to the stored name.
    if (name == "Customize" && CameraAtDriver()) name = "Main";
    if (auto w = ParseWindow(name)) {
        // Must come before the new window is enabled, because it switches off every complete
        // entry, including the requested one if it is already open.
        CloseActiveWindows();
        auto it = _canvases.find(*w);
        if (it == _canvases.end() || !it->second.Group) return;
        engine::CanvasGroup* group = it->second.Group.Get();
        group->BlocksRaycasts = true;
        group->Interactable = true;
        Extensions::SmoothAppear(group, 5);
        _previousWindowName = _currentWindowName;
        _currentWindowName = name;
        OnWindowOpened.Invoke(*w);
        return;
    }
    if (auto it = CustomCanvases.find(name); it != CustomCanvases.end()) {
        // A custom window leaves the built-in ones open and does not touch _previousWindowName.
        // Its name becomes the previous one when a built-in window opens next.
        if (it->second) it->second();
        OnWindowOpenedCustom.Invoke(name);
        _currentWindowName = name;
        return;
    }
    engine::Log::Error("Failed to parse string to enum!");
}

void Menu::CloseActiveWindows() {
    for (auto& [w, info] : _canvases) {
        if (!info.Group || !info.Raycaster) continue;
        // The group's input flags are the window's input receiver: the canvas keeps drawing so
        // the fade-out shows.
        info.Group->BlocksRaycasts = false;
        info.Group->Interactable = false;
        Extensions::SmoothDisappear(info.Group.Get(), 5);
    }
}

void Menu::OpenPreviousWindow() {
    // Only Challenges and FreeMode are returned to. Going from Challenges to Customize and back
    // reopens Challenges; a second call finds Customize as previous and opens Main.
    if (_previousWindowName != "Challenges" && _previousWindowName != "FreeMode") _previousWindowName = "Main";
    OpenWindow(_previousWindowName);
}

engine::CanvasGroup* Menu::CurrentCanvasGroup() {
    if (_currentWindowName == "Customize" && CameraAtDriver()) _currentWindowName = "Main";
    auto w = ParseWindow(_currentWindowName);
    // A custom window's name is not in the table, so it yields null.
    if (!w) return nullptr;
    auto it = _canvases.find(*w);
    return it == _canvases.end() ? nullptr : it->second.Group.Get();
}

void Menu::RegisterCanvases() {
    engine::Engine* e = engine::Engine::Instance();
    if (!e) return;
    for (engine::Canvas* canvas : e->FindObjectsOfType<engine::Canvas>(true)) {
        auto w = [&]() -> std::optional<Window> {
            for (size_t i = 0; i < Rows.size(); ++i)
                if (canvas->Node()->Name == Rows[i].Canvas) return static_cast<Window>(i);
            return std::nullopt;
        }();
        if (!w) continue;
        CanvasInfo info;
        info.Group.Reset(canvas->Node()->GetComponent<engine::CanvasGroup>());
        info.Raycaster.Reset(canvas);
        // If two canvases share a listed name, the one visited later replaces the earlier.
        _canvases[*w] = info;
    }
}

void Menu::RequestReview() {
    // The callback holds a Ref and tests it, so an answer that comes after the menu is gone
    // changes nothing.
    engine::Ref<Menu> self(this);
    ReviewRequest::TryRequest([self] {
        if (self) self->_reviewRequested = true;
    });
}

void Menu::OnFrame() { ReviewRequest::Tick(engine::Time::UnscaledDeltaTime()); }

engine::TimedRoutine Menu::MenuStart() {
    _camera.Reset(GarageCamera::Instance());
    Extensions::Timer(
        this,
        [] {
            if (auto* r = engine::RenderModule::Instance()) r->SetTargetFrameRate(150);
        },
        1.0f);
    RequestReview();
    RegisterCanvases();
    LoadingScreen* screen = LoadingScreen::Instance();
    // Without a loading screen the routine ends here, and the menu event is not logged either.
    if (!screen) co_return;
    screen->EnableLoadingScreen(true, true);
    co_await engine::Seconds(0.5);
    // The instance is fetched again because the screen may have been destroyed during the
    // half-second wait.
    if (auto* s = LoadingScreen::Instance()) s->EnableLoadingScreen(false, false);
    auto* analytics = platform::AnalyticsLog::Instance();
    if (analytics && analytics->IsInitialized()) analytics->LogEvent("player_in_menu");
}

}  // namespace game
