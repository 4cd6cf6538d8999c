#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputTrack.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/scene/EngineModule.h"

namespace engine {

/// Feeds the static Input API. Events from the SDL window, a headless track and the Feed calls queue
/// up between frames; BeginFrame applies them in order and fixes this frame's downs, ups and touch phases.
/// One instance at a time (creating it clears the Input state).
class InputModule : public EngineModule {
public:
    /// Loads InputBindings::DefaultPath() on top of the built-in axes when asked (a missing or bad file logs).
    explicit InputModule(bool loadDefaultBindings = true);
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    /// The live module, or null.
    static InputModule* Instance();

    void BeginFrame() override;

    // --- Sources ---
    /// Takes an SDL_Event* from the app's event loop (keys, mouse, fingers, controllers, sensors, focus).
    void HandleSdlEvent(const void* sdlEvent);
    /// Opens accelerometers after SDL_Init (pads open on their device-added events).
    void OpenSdlDevices();
    /// Window size in pixels; SDL finger coordinates (0..1) are scaled by it.
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const;
    /// The left mouse button also drives a touch (for testing touch screens on a desktop).
    void SetSimulateTouchWithMouse(bool on);

    // --- Bindings ---
    /// Replaces the named bindings (the built-in axes stay unless the file redefines them).
    /// False with a Log::Error naming the file and place on failure; the old bindings stay.
    bool LoadBindings(const std::string& path);
    void SetBindings(InputBindings bindings);
    const InputBindings& Bindings() const;
    /// The bindings as the last loaded file had them (the player's "reset to defaults").
    const InputBindings& DefaultBindings() const;

    // --- Tracks ---
    /// Loads and plays a track; false (with a Log::Error naming file and event) loads nothing.
    bool LoadTrack(const std::string& path);
    /// Events fire once Time::RealtimeSinceStartup() reaches their t.
    void PlayTrack(InputTrack track);
    void StopTrack();
    /// True when a track has applied all its events (or none plays).
    bool TrackFinished() const;
    /// Finds where a track's click lands: a UI button's screen centre by name or path (the app
    /// wires the UI here). Without one, clicks are errors.
    using ClickTargetFinder = std::function<std::optional<Vec2>(const std::string& nameOrPath)>;
    void SetClickTargetFinder(ClickTargetFinder finder);
    /// Where a track's typed text goes (the UI's focused field); submit presses Enter after it.
    using TextTarget = std::function<void(const std::string& text, bool submit)>;
    void SetTextTarget(TextTarget target);

    // --- Direct feeds (tests, the app, tools) ---
    void FeedKey(Key key, bool down);
    /// Holds an axis's raw value (smoothing still applies to GetAxis) until changed or cleared.
    void FeedAxisOverride(const std::string& axis, float value);
    void ClearAxisOverride(const std::string& axis);
    /// Presses or releases a named button as if one of its inputs were held.
    void FeedButton(const std::string& button, bool down);
    /// Mouse position in pixels (top-left origin); the delta is the move from the last position.
    void FeedMouseMove(Vec2 position);
    void FeedMouseButton(int button, bool down);
    void FeedMouseWheel(Vec2 notches);
    /// A touch event for finger `fingerId` at `position` (pixels).
    void FeedTouch(int fingerId, Vec2 position, TouchPhase phase);
    /// Pad `pad` (any id; a new id connects a pad).
    void FeedPadButton(PadButton button, bool down, int pad = 0);
    /// -1..1 for sticks (Y positive down), 0..1 for triggers.
    void FeedPadAxis(PadAxis axis, float value, int pad = 0);
    void DisconnectPad(int pad);
    /// In g.
    void FeedAcceleration(Vec3 acceleration);
    /// Releases every key, button and touch (focus loss), so nothing stays stuck down.
    void ReleaseAll();

private:
    // Window-system feeds for the SDL translation (SdlInputEvents.cpp).
    /// Pointer motion with the window's own relative delta.
    void FeedSystemMouseMove(Vec2 position, Vec2 delta);
    /// A click at `position`; one SDL mirrors from a finger must not start a simulated touch too.
    void FeedSystemMouseButton(int button, bool down, Vec2 position, bool mirroredFromTouch);
    /// A finger of the window system (any id) at 0..1 screen coordinates.
    void FeedSystemFinger(int64_t finger, Vec2 normalized, TouchPhase phase);
    /// The open device handle of a pad (SDL_GameController*), null for a fed pad; Set replaces it.
    void* PadHandle(int pad) const;
    void SetPadHandle(int pad, void* handle);
    void AddSensorHandle(void* handle);
    /// Closes pad and sensor handles, unless SDL has already shut down (and freed them).
    static void CloseSdlHandles(const std::vector<void*>& pads, const std::vector<void*>& sensors);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
