#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Canvas;
class CanvasGroup;
}  // namespace engine

namespace game {

class GarageCamera;

/// The menu scene's window controller: one full-screen window at a time, opened by name, with
/// the current and previous window remembered and every opening announced.
class Menu : public engine::SceneScript {
public:
    enum class Window {
        Main = 0,
        Settings = 1,
        Garage = 2,
        UniversalTuning = 3,
        Challenges = 4,
        FreeMode = 5,
        Donate = 6,
        Customize = 7,
        Subcustomize = 8,
        DailyReward = 9,
        LevelInfo = 10,
    };
    static constexpr int WindowCount = 11;
    /// The member's name ("Main", "FreeMode", ...).
    static const char* WindowName(Window w);
    /// The canvas node that shows the window ("Main Menu Canvas", ...).
    static const char* CanvasName(Window w);
    /// The member with exactly this name, case included.
    static std::optional<Window> ParseWindow(const std::string& name);

    /// A window's fade group and input receiver (the canvas).
    struct CanvasInfo {
        engine::Ref<engine::CanvasGroup> Group;
        engine::Ref<engine::Canvas> Raycaster;
    };

    static Menu* Instance() { return s_instance.Get(); }

    /// Custom windows: named actions other windows register (each opens a shared screen).
    std::map<std::string, std::function<void()>> CustomCanvases;
    engine::GameEvent<Window> OnWindowOpened;
    engine::GameEvent<std::string> OnWindowOpenedCustom;

    virtual const std::string& PreviousWindowName() const { return _previousWindowName; }
    virtual const std::string& CurrentWindowName() const { return _currentWindowName; }
    /// The current fixed window's group, or null for a custom window.
    virtual engine::CanvasGroup* CurrentCanvasGroup();
    virtual void OpenPreviousWindow();
    virtual void OpenWindow(const std::string& windowName);
    void CloseActiveWindows();

    /// The registered canvas of a window (empty when the scene has none).
    const CanvasInfo* GetCanvas(Window w) const;
    /// A review was asked for in this run (reports, tests).
    bool ReviewRequested() const { return _reviewRequested; }
    /// Real seconds since start-up after which a menu start may ask for a review.
    static constexpr double ReviewAfterSeconds = 360;

    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;

private:
    engine::TimedRoutine MenuStart();
    void RequestReview();
    void RegisterCanvases();
    bool CameraAtDriver() const;

    std::map<Window, CanvasInfo> _canvases;
    std::string _previousWindowName = "Main";
    std::string _currentWindowName = "Main";
    engine::Ref<GarageCamera> _camera;
    bool _reviewRequested = false;
    static inline engine::Ref<Menu> s_instance;
};

}  // namespace game
