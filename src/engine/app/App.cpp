/*
 * Runs the program from its options to an exit code. Run goes through checking options, setting up
 * services, opening a window, creating modules and looping over frames; the first stage that fails
 * skips the rest, but Finish still flushes saves and writes the report. The stages share one Impl
 * that owns the services and modules, and each relies on what earlier stages put there. Many of
 * these objects are also reachable through global instances or raw pointers, so the destructor
 * takes them down in a fixed order.
 */
#include "engine/app/App.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/DevOverlay.h"
#include "engine/app/StateHash.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiSystem.h"
#include "platform/AnalyticsLog.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Localizer.h"
#include "platform/PlainPrefs.h"
#include "platform/PrefsStore.h"
#include "platform/SaveFolder.h"
#include "platform/UrlOpener.h"

#ifndef WP_SOURCE_ASSETS
// Used when the build does not define the macro; it is both the last folder searched and the final
// fallback.
#define WP_SOURCE_ASSETS "assets"
#endif

namespace engine {

namespace {
// wallTime in the report counts from here: static initialisation, before main.
const auto gProcessStart = std::chrono::steady_clock::now();

// volatile sig_atomic_t is the type a signal handler may write while the main code reads it.
volatile std::sig_atomic_t gStopSignal = 0;
// Only stores the number. Logging, allocating or writing the report is not allowed inside a signal
// handler, so the loop does that work later.
extern "C" void OnStopSignal(int sig) { gStopSignal = sig; }

/// SIGINT and SIGTERM set a flag the loop reads at the end of each frame. SA_RESETHAND: a second
/// signal while the report is written kills the process the ordinary way.
class StopSignals {
public:
    StopSignals() {
        // Clears a signal left from an earlier loop, which would otherwise end this one after its
        // first frame.
        gStopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &sa, &_oldInt);
        sigaction(SIGTERM, &sa, &_oldTerm);
    }
    // Puts the previous handlers back, so signals outside the loop behave as they did before it.
    ~StopSignals() {
        sigaction(SIGINT, &_oldInt, nullptr);
        sigaction(SIGTERM, &_oldTerm, nullptr);
    }
    // A copy would restore the old handlers while the original still relies on its own.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int Received() const { return gStopSignal; }

private:
    struct sigaction _oldInt {}, _oldTerm {};
};

/// Saves are written through at the end of every frame that changed them.
struct SaveFlushModule : EngineModule {
    void EndFrame() override {
        // Either store may be absent. PrefsStore is flushed only when it reports changes, while
        // PlainPrefs gets the call each frame.
        if (auto* p = platform::PrefsStore::Instance(); p && p->IsDirty()) p->Flush();
        if (auto* p = platform::PlainPrefs::Instance()) p->Flush();
    }
};
/// The UI's pointer comes from the input layer, not from window events, so the mouse and touches of
/// a headless input track press buttons exactly as a player would.
struct UiPointerBridge : EngineModule {
    // Set in CreateModules before the module is registered; while null, BeginFrame does nothing.
    UiSystem* Ui = nullptr;
    // Starts outside the screen so that the first real position, even (0, 0), counts as a move.
    Vec2 LastMouse{-1, -1};
    void BeginFrame() override {
        if (!Ui) return;
        Vec2 mouse = Input::MousePosition();
        // The move goes first so that a press or release in the same frame lands at the new
        // position. Down is then sent before Up, so a click that starts and ends within one frame
        // still arrives in the right order.
        if (mouse != LastMouse) {
            Ui->FeedPointer(MousePointerId, mouse, PointerPhase::Move);
            LastMouse = mouse;
        }
        if (Input::GetMouseButtonDown(0)) Ui->FeedPointer(MousePointerId, mouse, PointerPhase::Down);
        if (Input::GetMouseButtonUp(0)) Ui->FeedPointer(MousePointerId, mouse, PointerPhase::Up);
        Vec2 wheel = Input::MouseScrollDelta();
        if (wheel.y != 0) Ui->FeedScroll(mouse, wheel.y);
        for (const Touch& t : Input::Touches()) {
            switch (t.Phase) {
                case TouchPhase::Began: Ui->FeedPointer(t.FingerId, t.Position, PointerPhase::Down); break;
                case TouchPhase::Moved: Ui->FeedPointer(t.FingerId, t.Position, PointerPhase::Move); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: Ui->FeedPointer(t.FingerId, t.Position, PointerPhase::Up); break;
                // Touches in other phases have nothing new to report.
                default: break;
            }
        }
    }
};

/// Text and editing keys reach the UI from window events.
void FeedUi(UiSystem& ui, const SDL_Event& ev) {
    // Key repeats are passed on here, unlike the window shortcuts, so holding Backspace keeps
    // deleting.
    switch (ev.type) {
        case SDL_TEXTINPUT:
            ui.FeedText(ev.text.text);
            break;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_BACKSPACE) ui.FeedKey(UiKey::Backspace);
            if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) ui.FeedKey(UiKey::Enter);
            break;
        default: break;
    }
}
}  // namespace

std::string ResolveAssetsDir(const std::string& option) {
    namespace fs = std::filesystem;
    // The option and then the WP_ASSETS variable win without a check that the folder exists; only
    // the built-in candidates are tested.
    if (!option.empty()) return option;
    if (const char* env = std::getenv("WP_ASSETS"); env && *env) return env;
    // The first folder holding scenes/index.json is taken. The relative entries depend on the
    // working directory, so starting from a build folder beside assets finds ../assets.
    for (const char* c : {"assets", "../assets", WP_SOURCE_ASSETS})
        if (fs::exists(fs::path(c) / "scenes" / "index.json")) return c;
    return WP_SOURCE_ASSETS;
}

struct App::Impl {
    std::unique_ptr<platform::PrefsStore> prefs;
    std::unique_ptr<platform::PlainPrefs> plainPrefs;
    std::unique_ptr<platform::Localizer> localizer;
    std::unique_ptr<platform::AnalyticsLog> analytics;
    std::unique_ptr<platform::ShiftedClock> clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<InputModule> input;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<AudioModule> audio;
    std::unique_ptr<RenderWindow> window;
    std::unique_ptr<RenderModule> render;
    std::unique_ptr<ReplaySystem> replay;
    std::unique_ptr<DevOverlay> overlay;
    SaveFlushModule saves;
    UiPointerBridge pointer;
    // A member and not a local because the render overlay callback returns its address, which must
    // stay valid after the callback ends.
    DrawList2D overlayList;
    // Path of a requested picture, taken after the next tick and then cleared; empty means none is
    // waiting.
    std::string pendingScreenshot;
    // Set only by the --screenshot picture, not by F12 or photo requests, because it decides the
    // exit code.
    bool screenshotWritten = false;
    // Number of finished ticks, so it is 1 after the first frame.
    int64_t frames = 0;
};

App::App(AppOptions options) : _impl(std::make_unique<Impl>()), _options(std::move(options)) {}

App::~App() {
    if (_impl) {
        // Scene objects unregister from the modules as they go, and the modules from the engine:
        // nodes first, then modules (overlay, render before the window), then the engine.
        if (auto* e = _impl->engine.get()) {
            e->Shutdown();
            for (EngineModule* m : std::initializer_list<EngineModule*>{_impl->input.get(), &_impl->pointer,
                                                                        _impl->physics.get(), _impl->audio.get(),
                                                                        _impl->replay.get(), &_impl->saves})
                if (m) e->RemoveModule(m);
        }
        _impl->overlay.reset();
        _impl->replay.reset();
        _impl->render.reset();
        _impl->window.reset();
        _impl->audio.reset();
        _impl->ui.reset();
        _impl->physics.reset();
        _impl->input.reset();
        _impl->scenes.reset();
        _impl->engine.reset();
        // Flushed after the scene and engine are gone, so values written during their teardown are
        // still saved.
        if (_impl->prefs) _impl->prefs->Flush();
        if (_impl->plainPrefs) _impl->plainPrefs->Flush();
        // The global pointers are cleared while the objects still exist; _impl frees them only
        // after this body ends.
        platform::PrefsStore::SetInstance(nullptr);
        platform::PlainPrefs::SetInstance(nullptr);
        platform::Localizer::SetInstance(nullptr);
        platform::AnalyticsLog::SetInstance(nullptr);
        platform::UrlOpener::SetOpener(nullptr);
        // The clock is replaced only when --now was given, so only then is it put back.
        if (_impl->clock) platform::DateTime::SetClock(nullptr);
    }
}

Engine* App::GetEngine() const { return _impl->engine.get(); }

void App::RequestScreenshot(const std::string& path) { _impl->pendingScreenshot = path; }

int App::Run() {
    _assetsDir = ResolveAssetsDir(_options.AssetsDir);
    // Seeded before any stage runs, so random draws made during setup and scene loading also
    // follow from the seed.
    Random::Global().Seed(_options.Seed);
    ExitCode code = CheckOptions();
    if (code == ExitCode::Ok) code = SetUpServices();
    if (code == ExitCode::Ok) code = OpenWindow();
    if (code == ExitCode::Ok) code = CreateModules();
    if (code == ExitCode::Ok) code = RunLoop();
    return static_cast<int>(Finish(code));
}

ExitCode App::CheckOptions() {
    const AppOptions& o = _options;
    if (!o.Screenshot.empty()) {
        namespace fs = std::filesystem;
        fs::path folder = fs::path(o.Screenshot).parent_path();
        std::error_code ec;
        // A bare name such as shot.png has an empty parent path and means the working directory,
        // so it passes. The error_code overload reports a failed lookup as false instead of
        // throwing.
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            Log::Error("--screenshot: the folder " + folder.string() + " does not exist");
            return ExitCode::ScreenshotFailed;
        }
        // A negative Frames means no frame limit. With --frames 5 and --at-frame 10 the picture
        // could never be taken, so the run is refused before anything opens.
        if (o.Frames >= 0 && o.AtFrame > o.Frames) {
            Log::Error("--at-frame " + std::to_string(o.AtFrame) + " is after the last frame (--frames " +
                       std::to_string(o.Frames) + ")");
            return ExitCode::ScreenshotFailed;
        }
    }
    return ExitCode::Ok;
}

ExitCode App::SetUpServices() {
    auto& I = *_impl;
    const AppOptions& o = _options;
    if (!o.Now.empty()) {
        auto local = platform::DateTime::ParseIso(o.Now);
        if (!local) {
            Log::Error("--now: not a local time like 2027-01-05T10:00:00: " + o.Now);
            return ExitCode::BadInput;
        }
        const platform::Clock& system = platform::DateTime::SystemClockInstance();
        I.clock = std::make_unique<platform::ShiftedClock>(
            system, platform::ShiftedClock::ShiftToLocal(system, local->ToUnixSeconds()));
        // Installed before the stores and the analytics log are built, so everything that asks
        // DateTime from here on gets the shifted time.
        platform::DateTime::SetClock(I.clock.get());
    }
    // Must come before Ensure, which would otherwise settle on the default folder.
    if (!o.DataDir.empty()) platform::SaveFolder::SetOverride(o.DataDir);
    auto folder = platform::SaveFolder::Ensure();
    if (!folder) Log::Error("No save folder: progress will not be kept");
    // Without a folder both stores are still created, only without a file location, so later code
    // can use them and the run goes on.
    I.prefs = folder ? std::make_unique<platform::PrefsStore>(platform::PrefsStoreOptions::InFolder(*folder))
                     : std::make_unique<platform::PrefsStore>();
    platform::PrefsStore::SetInstance(I.prefs.get());
    I.plainPrefs = folder ? std::make_unique<platform::PlainPrefs>(*folder + "/settings.json")
                          : std::make_unique<platform::PlainPrefs>();
    platform::PlainPrefs::SetInstance(I.plainPrefs.get());
    I.localizer = std::make_unique<platform::Localizer>(_assetsDir + "/lang");
    platform::Localizer::SetInstance(I.localizer.get());
    I.analytics = std::make_unique<platform::AnalyticsLog>();
    // Gets its file only when there is a save folder; the instance is registered either way.
    if (folder) I.analytics->Initialize(platform::AnalyticsLog::FileSink(*folder + "/analytics.log"));
    platform::AnalyticsLog::SetInstance(I.analytics.get());
    return ExitCode::Ok;
}

ExitCode App::OpenWindow() {
    auto& I = *_impl;
    const AppOptions& o = _options;
    // A window when playing or when a picture is wanted; --offscreen renders without a display.
    if (o.Headless && o.Screenshot.empty()) return ExitCode::Ok;
    WindowOptions w;
    w.Width = o.Width;
    w.Height = o.Height;
    // A headless run that wants a picture gets here too, and must not need a display.
    w.Offscreen = o.Offscreen || o.Headless;
    // The command line beats the saved setting, and an offscreen window is never fullscreen. This
    // reads plainPrefs, so SetUpServices has to come first.
    w.Fullscreen = o.Fullscreen.value_or(I.plainPrefs->GetInt("Fullscreen", 0) != 0) && !w.Offscreen;
    // Headless runs should not wait for a display's refresh.
    w.Vsync = !o.Headless;
    RenderStatus status;
    I.window = RenderWindow::Create(w, &status);
    if (!I.window) {
        Log::Error("No window: " + status.Error);
        // A headless run carries on without a window, but it ends with ScreenshotFailed in RunLoop
        // because the wanted picture was never written.
        if (!o.Headless) return ExitCode::NoWindow;
    }
    return ExitCode::Ok;
}

ExitCode App::CreateModules() {
    auto& I = *_impl;
    const AppOptions& o = _options;
    I.engine = std::make_unique<Engine>();
    AssetDatabase::SetRoot(_assetsDir);
    I.scenes = std::make_unique<SceneManager>(I.engine.get(), -100);
    I.input = std::make_unique<InputModule>(false);
    I.input->LoadBindings(_assetsDir + "/input/bindings.json");
    if (!o.InputFile.empty() && !I.input->LoadTrack(o.InputFile)) return ExitCode::BadInput;
    I.physics = std::make_unique<PhysicsWorld>();
    I.physics->LoadLayerMatrixFile(_assetsDir + "/settings/physics.json");
    I.ui = std::make_unique<UiSystem>(I.engine.get(), 200);
    // A capture file takes priority even in a headless run; otherwise headless runs are silent.
    if (!o.AudioOut.empty()) I.audio = AudioModule::CreateCapture(o.AudioOut);
    else I.audio = o.Headless ? AudioModule::CreateSilent() : std::make_unique<AudioModule>();
    I.render = std::make_unique<RenderModule>(I.window.get());
    if (!o.Quality.empty()) I.render->SetQualityLevel(RenderModule::QualityFromName(o.Quality));
    // The callback keeps a reference to Impl, which also owns the render module, so the two end
    // together. The list is cleared and rebuilt on each call.
    I.render->SetOverlayCallback([&I]() -> const DrawList2D* {
        I.overlayList.Clear();
        I.ui->BuildDrawList(I.overlayList);
        return &I.overlayList;
    });
    if (I.window) {
        // Links go to the player's browser; offscreen runs keep the logging default.
        if (!I.window->IsOffscreen())
            platform::UrlOpener::SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        I.input->OpenSdlDevices();
        auto size = I.window->Size();
        I.input->SetScreenSize(size.x, size.y);
        I.ui->SetScreenSize(size.x, size.y);
        // A visible window always gets the overlay, ready for F1. An offscreen one gets it only on
        // request.
        if (!I.window->IsOffscreen() || o.DevOverlay) I.overlay = std::make_unique<DevOverlay>(I.window.get());
        if (I.overlay && o.DevOverlay) I.overlay->Toggle();
    } else {
        // With no window to ask, the sizes come from the options, so pointer positions and UI
        // layout still agree.
        I.render->SetHeadlessScreenSize(o.Width, o.Height);
        I.ui->SetScreenSize(o.Width, o.Height);
    }
    // Lets the input layer find a button by name and aim at its centre, so a recorded click does
    // not depend on fixed coordinates.
    I.input->SetClickTargetFinder([ui = I.ui.get()](const std::string& name) { return ui->FindButtonCentre(name); });
    I.input->SetTextTarget([ui = I.ui.get()](const std::string& text, bool submit) {
        ui->FeedText(text);
        if (submit) ui->FeedKey(UiKey::Enter);
    });
    Engine& engine = *I.engine;
    // Lower numbers run earlier: scenes -100, input -50, pointer -40, physics 100, UI 200, audio
    // 300, replay 350, render 400, saves 500. The pointer bridge must follow input, or it would
    // pass on the previous frame's mouse and touches.
    engine.AddModule(I.input.get(), -50);
    I.pointer.Ui = I.ui.get();
    engine.AddModule(&I.pointer, -40);
    engine.AddModule(I.physics.get(), 100);
    engine.AddModule(I.audio.get(), 300);
    // After the sound's frame (it has started this frame's sounds), before drawing.
    I.replay = std::make_unique<ReplaySystem>(&engine);
    engine.AddModule(I.replay.get(), 350);
    engine.AddModule(I.render.get(), 400);
    engine.AddModule(&I.saves, 500);

    // Called when every module is registered but no scene is loaded, so what it sets up is in
    // place before the first scene objects appear.
    if (OnSetup) OnSetup(*this);

    std::string first = o.Scene.empty() ? BootScene : o.Scene;
    if (!o.ReplayFile.empty()) {
        // Checked before anything loads, so a bad file is one clear line and no half-started game.
        std::string error;
        auto saved = ReplayFile::Load(o.ReplayFile, error);
        if (!saved) {
            Log::Error("Cannot open replay: " + error);
            if (o.ReportFile.size()) WriteReport(o.ReportFile);
            return ExitCode::BadInput;
        }
        // A scene named on the command line wins over the one stored in the replay.
        if (o.Scene.empty()) first = saved->SceneName;
        // Handed over before the scene loads, so the replay system already holds it when the scene
        // starts.
        I.replay->Pending = std::move(saved);
    }
    if (!SceneManager::LoadScene(first)) {
        Log::Error("Cannot open scene \"" + first + "\"");
        return ExitCode::NoScene;
    }
    return ExitCode::Ok;
}

bool App::PumpWindowEvents() {
    auto& I = *_impl;
    Engine& engine = *I.engine;
    return I.window->PollEvents([&](const void* e) {
        const SDL_Event& ev = *static_cast<const SDL_Event*>(e);
        // The overlay sees each event first, and one it handles reaches neither the shortcuts, the
        // input module nor the UI.
        if (I.overlay && I.overlay->HandleEvent(e)) return;
        // Repeats are ignored here, or holding F11 would flip the window back and forth.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
            SDL_Keycode k = ev.key.keysym.sym;
            bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || (alt && k == SDLK_RETURN)) {
                I.window->ToggleFullscreen();
                // Saved so that OpenWindow picks the same mode at the next start when no option
                // overrides it.
                I.plainPrefs->SetInt("Fullscreen", I.window->IsFullscreen() ? 1 : 0);
                return;
            }
            if (k == SDLK_F12) {
                // Only noted here; RunLoop takes the picture once the coming frame is drawn. The
                // number is the count of frames finished so far.
                I.pendingScreenshot = "wreckpark-" + std::to_string(I.frames) + ".png";
                return;
            }
            if (k == SDLK_F1 && I.overlay) {
                I.overlay->Toggle();
                return;
            }
        }
        if (ev.type == SDL_WINDOWEVENT) {
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Input and UI must get the same size, or presses would miss the buttons they are
                // aimed at.
                auto size = I.window->Size();
                I.input->SetScreenSize(size.x, size.y);
                I.ui->SetScreenSize(size.x, size.y);
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine.SetFocus(false);
                // Saves at once when the player switches away, in case the program is closed from
                // outside before it gets focus again.
                if (I.prefs) I.prefs->Flush();
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine.SetFocus(true);
            }
        }
        // Reached by every event that did not return above, so the input module and the UI both
        // see it.
        I.input->HandleSdlEvent(e);
        FeedUi(*I.ui, ev);
    });
}

ExitCode App::RunLoop() {
    auto& I = *_impl;
    const AppOptions& o = _options;
    Engine& engine = *I.engine;
    // Installed after the window so they replace the window library's own: a signal ends the run
    // at the end of the frame, with the report, in every mode.
    StopSignals signals;
    // At 60 frames per second each step is 1/60 s. Headless runs use this step whatever the real
    // speed, so the same run advances by the same amounts each time.
    const double fixedFrame = 1.0 / o.Fps;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool quit = false;
    while (!quit) {
        double dt = fixedFrame;
        // Real time drives only runs that are played; offscreen runs without the headless option
        // count as such too.
        if (I.window && !o.Headless) {
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (dt > 0.25) dt = 0.25;  // a stall (window drag, breakpoint) is not a time jump
            // A closed window only sets the flag, so the current frame still runs to its end
            // before the loop stops.
            if (!PumpWindowEvents()) quit = true;
        }
        if (I.overlay) I.overlay->BeginFrame();
        // A headless picture needs only its own frame drawn (plus one before it for the shadow map).
        if (o.Headless && !o.Screenshot.empty()) I.render->DrawFrames = I.frames + 2 >= o.AtFrame;
        engine.Tick(static_cast<float>(dt));
        // The count rises after the tick, while the drawing test above sees the old value: for
        // --at-frame 10 it first holds at 8, so the ninth and tenth ticks are drawn.
        ++I.frames;
        if (I.overlay) I.overlay->EndFrame(I.render.get());
        // Taking the request removes it even when there is no window, so the warning is not
        // repeated for the same photo.
        if (auto capture = I.render->TakeCaptureRequest()) {
            // A headless run has nothing to take a picture of: that is not a fault of the run.
            if (!I.window) Log::Warning("Photo skipped: a headless run draws no picture");
            else if (auto st = I.window->Screenshot(capture->Path); st.Ok) Log::Info("Photo written to " + capture->Path);
            else Log::Error("Photo failed: " + st.Error);
        }
        // Pictures are taken before the swap, because the back buffer's contents are not reliable
        // afterwards.
        if (I.window) {
            bool atFrame = !o.Screenshot.empty() && I.frames == o.AtFrame;
            if (atFrame || !I.pendingScreenshot.empty()) {
                std::string path = atFrame ? o.Screenshot : I.pendingScreenshot;
                auto st = I.window->Screenshot(path);
                if (st.Ok) Log::Info("Screenshot written to " + path);
                else Log::Error("Screenshot failed: " + st.Error);
                // F12 pictures leave the flag alone, so their success cannot hide a failed
                // --screenshot.
                if (atFrame) I.screenshotWritten = st.Ok;
                I.pendingScreenshot.clear();
            }
            I.window->SwapBuffers();
        }
        if (engine.QuitRequested()) quit = true;
        // Negative limits mean unlimited. When both limits are given, whichever is reached first
        // ends the run.
        if (o.Frames >= 0 && I.frames >= o.Frames) quit = true;
        // The small tolerance covers rounding in summed steps: sixty steps of 1/60 s may add up to
        // slightly less than 1 and would otherwise cost an extra frame.
        if (o.Seconds >= 0 && Time::RealtimeSinceStartup() >= o.Seconds - 1e-9) quit = true;
        // A headless picture run with no limit of its own ends as soon as its frame has been
        // reached.
        if (!o.Screenshot.empty() && o.Headless && o.Frames < 0 && o.Seconds < 0 && I.frames >= o.AtFrame) quit = true;
        // Read last, so the frame's work and any picture are finished. Returning here skips the
        // screenshot check below, so the exit code names the signal.
        if (int sig = signals.Received()) {
            Log::Info(std::string("Stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + " after frame " +
                      std::to_string(I.frames));
            return sig == SIGINT ? ExitCode::Interrupted : ExitCode::Terminated;
        }
    }
    // Covers a run that ended too early, one without a window and a failed write. Only the first
    // still needs a message, since the other two were logged when they happened.
    if (!o.Screenshot.empty() && !I.screenshotWritten) {
        if (I.frames < o.AtFrame)
            Log::Error("--at-frame " + std::to_string(o.AtFrame) + " is after the last frame (the run ended after " +
                       std::to_string(I.frames) + " frames); no screenshot written");
        return ExitCode::ScreenshotFailed;
    }
    return ExitCode::Ok;
}

// Also runs after a failed stage, when the engine or the stores may not exist yet, hence the null
// checks.
ExitCode App::Finish(ExitCode code) {
    auto& I = *_impl;
    if (I.engine) I.engine->SetPaused(true);
    if (I.prefs) I.prefs->Flush();
    // A failed report changes the code only when the run was otherwise Ok; an earlier failure such
    // as NoScene is kept because it says more.
    if (!_options.ReportFile.empty() && !WriteReport(_options.ReportFile) && code == ExitCode::Ok)
        return ExitCode::ReportFailed;
    return code;
}

uint64_t App::ComputeStateHash() const {
    StateHash h;
    // Engine state goes in before the state added by the callback. Keep this order, since changing
    // it would give another value for the same state.
    if (Engine* e = _impl->engine.get()) HashEngineState(*e, h);
    if (OnStateHash) OnStateHash(h);
    return h.Value();
}

bool App::WriteReport(const std::string& path) const {
    nlohmann::json r;
    Engine* e = _impl->engine.get();
    // Empty when the run failed before an engine or scene existed, so a report can be written at
    // any stage.
    r["scene"] = e && e->ActiveScene() ? e->ActiveScene()->Name : "";
    r["frames"] = _impl->frames;
    r["gameTime"] = Time::GameTime();
    r["realTime"] = Time::RealtimeSinceStartup();
    r["wallTime"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - gProcessStart).count();
    r["timeScale"] = Time::TimeScale();
    r["seed"] = _options.Seed;
    char hash[32];
    // Written as sixteen hex digits in a string, because many JSON readers hold numbers as doubles
    // and would lose digits above 2^53.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ComputeStateHash()));
    r["stateHash"] = hash;
    nlohmann::json log;
    log["errors"] = Log::ErrorCount();
    log["warnings"] = Log::WarningCount();
    log["lines"] = Log::LastLines(20);
    r["log"] = log;
    // Left out when the run stopped before the render module was created. Cascades are reported as
    // 0 when shadows have no resolution, whatever count is set.
    if (const RenderModule* render = _impl->render.get()) {
        const RenderStats& s = render->Stats();
        const QualitySettings& q = render->Quality;
        r["render"] = {{"quality", RenderModule::QualityName(render->QualityLevel())},
                       {"drawCalls", s.DrawCalls},
                       {"triangles", s.Triangles},
                       {"renderers", s.Renderers},
                       {"visibleRenderers", s.VisibleRenderers},
                       {"staticBatches", s.StaticBatches},
                       {"staticRenderers", s.StaticRenderers},
                       {"particles", s.Particles},
                       {"spriteDrawCalls", s.SpriteDrawCalls},
                       {"groupBatches", s.GroupBatches},
                       {"groupedParts", s.GroupedParts},
                       {"shadowCascades", q.ShadowResolution > 0 ? q.ShadowCascades : 0},
                       {"msaa", q.Msaa},
                       {"fxaa", q.Fxaa},
                       {"bloom", q.Bloom},
                       {"ssao", q.Ssao},
                       {"normalMaps", q.NormalMaps}};
    }
    // Runs after the built-in fields are filled, so the callback can add to them or replace them.
    if (OnReport) OnReport(r);
    std::ofstream out(path);
    if (!out) {
        Log::Error("Cannot write report " + path);
        return false;
    }
    // Log lines quote file contents and paths, which need not be UTF-8: replace, never throw.
    out << r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

}  // namespace engine
