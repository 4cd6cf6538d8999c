/*
 * Collects input from the platform, from direct Feed calls and from a timed track, and turns it
 * into the per-frame state that Input reads. Feed calls mostly append to a queue; BeginFrame, to
 * be called once a frame, adds due track events, drains the queue, then merges the pads and
 * derives axes, named buttons and the any-key flags. Keys, mouse and touches live in the shared
 * InputState, while single pads, overrides, smoothing and finger ids stay in Impl. No locking is
 * done, so feeds and BeginFrame belong on one thread.
 */
#include "engine/input/InputModule.h"

#include <algorithm>
#include <deque>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"

namespace engine {

using inputdetail::Edge;
using inputdetail::MouseButtonCount;

namespace {

InputModule* g_instance = nullptr;

// 10 pixels of movement in a frame read as 1.0 on a mouse axis.
constexpr float MouseAxisPerPixel = 0.1f;
constexpr float WheelAxisPerNotch = 0.1f;
constexpr float PadButtonThreshold = 0.5f;  // a trigger bound to a button presses past half travel
constexpr double TrackTimeEpsilon = 1e-6;  // manual clocks sum float frame times

enum class EventKind { Key, MouseButton, MouseMove, Wheel, Touch, PadButton, PadAxis, PadRemoved, Button };

// One queued input, with fields shared between kinds: Pos is a position for mouse and touch but
// the notches for Wheel, and Down left at false makes a release.
struct PendingEvent {
    EventKind Kind = EventKind::Key;
    int Index = 0;  // key, mouse button, finger, pad button or axis
    int Pad = 0;
    bool Down = false;
    float Value = 0;
    Vec2 Pos{0}, Delta{0};
    TouchPhase Phase = TouchPhase::Began;
    std::string Name;
};

struct PadState {
    std::array<Edge, PadButtonCount> Buttons{};
    std::array<float, PadAxisCount> Axes{};
    void* Controller = nullptr;  // SDL_GameController*, null for fed pads
};

// The value further from 0 with its sign kept: 0.3 and -0.8 give -0.8. On a tie a wins, so 0.5 and
// -0.5 give 0.5.
float MaxAbs(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Stick values past the dead zone, rescaled so the live range still reaches 1.
float ApplyDeadZone(float v, float deadZone) {
    float a = std::fabs(v);
    if (a <= deadZone) return 0;
    // With a dead zone of 0.19, a value of -0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and copysign
    // makes it -0.5. Without the rescale the reading would jump from 0 to 0.19 at the edge.
    return std::copysign(std::min(1.0f, (a - deadZone) / (1.0f - deadZone)), v);
}

}  // namespace

// Holds what must survive from frame to frame but isn't readable through Input, together with the
// steps BeginFrame runs on it.
struct InputModule::Impl {
    InputBindings Bindings = InputBindings::BuiltIn();
    InputBindings Defaults = InputBindings::BuiltIn();  // as the bindings file has them, before any rebinding
    std::vector<PendingEvent> Queue;
    std::vector<PendingEvent> Deferred;  // touch ends held back so a one-frame tap still shows Began
    std::map<int, PadState> Pads;
    // Buttons that were held on a pad when it was removed. CombinePads turns them into one Up
    // edge, as the pad itself is gone by then.
    std::array<bool, PadButtonCount> RemovedPadUp{};
    std::map<std::string, float, std::less<>> AxisOverrides;
    std::map<std::string, Edge, std::less<>> ButtonOverrides;
    // Current smoothed value by axis name; it lasts between frames and across SetBindings, so a
    // rebound axis goes on from where it was.
    std::map<std::string, float, std::less<>> Smoothed;
    std::map<int64_t, int> FingerIds;  // SDL finger (or the simulating mouse) -> small id
    std::vector<void*> Sensors;
    Vec2 Screen{1280, 720};
    Vec2 LastFedMouse{0};
    bool SimulateTouch = false;
    std::optional<InputTrack> Track;
    size_t TrackIndex = 0;
    ClickTargetFinder FindClickTarget;
    TextTarget TypeText;
    std::deque<std::string> Clicks;  // waiting track clicks, one pressed per frame
    bool ClickHeld = false;          // the button of the last click goes up next frame

    // Key of the simulating mouse in FingerIds; FeedSystemFinger moves a real finger with this id
    // aside.
    static constexpr int64_t MouseFinger = -2;

    void Push(PendingEvent e) { Queue.push_back(std::move(e)); }

    // Gives a platform finger the smallest free id, or its present one if it has one. Ids of
    // touches still in State() count as taken, so a finger landing in the frame another lifted
    // doesn't inherit its id: with 0 just ended and 1 down, the new finger gets 2.
    int AllocFinger(int64_t sdlFinger) {
        auto it = FingerIds.find(sdlFinger);
        if (it != FingerIds.end()) return it->second;
        std::set<int> used;
        for (auto& [k, v] : FingerIds) used.insert(v);
        for (auto& t : inputdetail::State().Touches) used.insert(t.FingerId);
        int id = 0;
        while (used.count(id)) ++id;
        FingerIds[sdlFinger] = id;
        return id;
    }

    void PushTouch(int id, Vec2 pos, TouchPhase phase) {
        PendingEvent e;
        e.Kind = EventKind::Touch;
        e.Index = id;
        e.Pos = pos;
        e.Phase = phase;
        Push(e);
    }

    void PushMouseMove(Vec2 pos, Vec2 delta) {
        PendingEvent e;
        e.Kind = EventKind::MouseMove;
        e.Pos = pos;
        e.Delta = delta;
        LastFedMouse = pos;
        Push(e);
        if (SimulateTouch && FingerIds.count(MouseFinger)) PushTouch(FingerIds[MouseFinger], pos, TouchPhase::Moved);
    }

    // Also plays a finger for button 0 when touch simulation is on. simulateTouch is false for
    // clicks the platform made from a real touch, which would otherwise show up as a second
    // finger.
    void PushMouseButton(int button, bool down, bool simulateTouch) {
        PendingEvent e;
        e.Kind = EventKind::MouseButton;
        e.Index = button;
        e.Down = down;
        Push(e);
        if (!(SimulateTouch && simulateTouch && button == 0)) return;
        if (down && !FingerIds.count(MouseFinger)) {
            PushTouch(AllocFinger(MouseFinger), LastFedMouse, TouchPhase::Began);
        } else if (!down && FingerIds.count(MouseFinger)) {
            PushTouch(FingerIds[MouseFinger], LastFedMouse, TouchPhase::Ended);
            FingerIds.erase(MouseFinger);
        }
    }

    void ApplyTrack() {
        if (!Track) return;
        // Event times are compared with time since startup, not since PlayTrack. The loop stops at
        // the first event that isn't due, so Events must be sorted by T. With the clock at
        // 0.4999995 an event at 0.5 still fires, thanks to the epsilon.
        const double now = Time::RealtimeSinceStartup();
        auto& events = Track->Events;
        while (TrackIndex < events.size() && events[TrackIndex].T <= now + TrackTimeEpsilon) {
            const InputTrackEvent& ev = events[TrackIndex++];
            switch (ev.Type) {
                case InputTrackEvent::Kind::Axis: AxisOverrides[ev.Name] = ev.Value; break;
                case InputTrackEvent::Kind::Key: {
                    PendingEvent e;
                    e.Kind = EventKind::Key;
                    e.Index = static_cast<int>(ev.KeyCode);
                    e.Down = ev.Down;
                    Push(e);
                    break;
                }
                case InputTrackEvent::Kind::Button: {
                    PendingEvent e;
                    e.Kind = EventKind::Button;
                    e.Name = ev.Name;
                    e.Down = ev.Down;
                    Push(e);
                    break;
                }
                case InputTrackEvent::Kind::Mouse:
                    PushMouseMove(ev.Position, ev.Position - LastFedMouse);
                    if (ev.ButtonIndex >= 0) PushMouseButton(ev.ButtonIndex, ev.Down, true);
                    break;
                case InputTrackEvent::Kind::Touch: PushTouch(ev.TouchId, ev.Position, ev.Phase); break;
                case InputTrackEvent::Kind::Accel: inputdetail::State().Acceleration = ev.Acceleration; break;
                case InputTrackEvent::Kind::Click: Clicks.push_back(ev.Name); break;
                case InputTrackEvent::Kind::Text:
                    if (TypeText) TypeText(ev.Name, ev.Submit);
                    else Log::Error("Input track: nowhere to type text");
                    break;
            }
        }
        ApplyClicks();
    }

    // A click is a press this frame and a release the next, so the UI sees it like a player's.
    void ApplyClicks() {
        // The release takes a frame of its own, so a click spans two frames: of two waiting
        // clicks, the first is pressed in frame 1 and released in 2, the second pressed in 3 and
        // released in 4.
        if (ClickHeld) {
            PushMouseButton(0, false, true);
            ClickHeld = false;
            return;
        }
        while (!Clicks.empty()) {
            std::string name = std::move(Clicks.front());
            Clicks.pop_front();
            std::optional<Vec2> at = FindClickTarget ? FindClickTarget(name) : std::nullopt;
            // An unknown target is dropped and the next name tried in the same frame, so one bad
            // name doesn't hold up the rest.
            if (!at) {
                Log::Error("Input track: no button \"" + name + "\" to click");
                continue;
            }
            // The move comes first, so the pointer is over the target when the press is applied,
            // and a simulated touch starts there.
            PushMouseMove(*at, *at - LastFedMouse);
            PushMouseButton(0, true, true);
            ClickHeld = true;
            return;
        }
    }

    PadState& PadFor(int id) { return Pads[id]; }

    // Applies one touch event; false when it must wait for the next frame.
    bool ApplyTouch(const PendingEvent& e, std::set<int>& deferredIds) {
        auto& touches = inputdetail::State().Touches;
        // Once one event of a finger waits, its later ones wait too, or they would overtake it.
        if (deferredIds.count(e.Index)) return false;
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.FingerId == e.Index; });
        const bool live = it != touches.end() && it->Phase != TouchPhase::Ended && it->Phase != TouchPhase::Canceled;
        switch (e.Phase) {
            case TouchPhase::Began:
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A move or a stationary report for a finger that isn't down starts a touch, as
                // Began does; Began for one that is down counts as a move.
                if (!live) {
                    if (it != touches.end()) {  // the same finger ended this frame: its new press shows next frame
                        deferredIds.insert(e.Index);
                        return false;
                    }
                    touches.push_back({e.Index, e.Pos, Vec2{0}, TouchPhase::Began});
                    return true;
                }
                it->DeltaPosition += e.Pos - it->Position;
                it->Position = e.Pos;
                // Began is kept for its whole frame even if the finger moves, with the movement in
                // DeltaPosition. Steps add up: 10 to 14 to 20 gives a delta of 10.
                if (it->Phase != TouchPhase::Began && it->DeltaPosition != Vec2{0}) it->Phase = TouchPhase::Moved;
                return true;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!live) return true;
                // Began and Ended fed together: frame 1 shows Began and keeps the end back, frame
                // 2 shows Ended, and frame 3 drops the touch.
                if (it->Phase == TouchPhase::Began) {
                    deferredIds.insert(e.Index);
                    return false;
                }
                it->DeltaPosition += e.Pos - it->Position;
                it->Position = e.Pos;
                it->Phase = e.Phase;
                return true;
        }
        return true;
    }

    // Queues releases for what the last processed frame shows as held, so the Up edges appear in
    // the next BeginFrame as with real input.
    void ReleaseEverything() {
        auto& s = inputdetail::State();
        for (int k = 1; k < KeyCount; ++k)
            if (s.Keys[static_cast<size_t>(k)].Held) {
                PendingEvent e;
                e.Kind = EventKind::Key;
                e.Index = k;
                Push(e);
            }
        for (int b = 0; b < MouseButtonCount; ++b)
            if (s.Mouse[static_cast<size_t>(b)].Held) PushMouseButton(b, false, true);
        for (auto& [id, pad] : Pads)
            for (int b = 0; b < PadButtonCount; ++b)
                if (pad.Buttons[static_cast<size_t>(b)].Held) {
                    PendingEvent e;
                    e.Kind = EventKind::PadButton;
                    e.Pad = id;
                    e.Index = b;
                    Push(e);
                }
        for (auto& t : s.Touches)
            if (t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled)
                PushTouch(t.FingerId, t.Position, TouchPhase::Canceled);
        // Platform fingers still on the screen lose their id, so FeedSystemFinger ignores them
        // until they begin again.
        FingerIds.clear();
    }

    void ProcessQueue() {
        auto& s = inputdetail::State();
        // Last frame's ended touches go; the rest are stationary until an event says otherwise.
        std::erase_if(s.Touches,
                      [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; });
        for (auto& t : s.Touches) {
            t.Phase = TouchPhase::Stationary;
            t.DeltaPosition = Vec2{0};
        }
        // Held-back events go ahead of new ones to keep a finger's order. Deferred is emptied
        // before the loop because the loop may fill it again.
        std::vector<PendingEvent> events = std::move(Deferred);
        Deferred.clear();
        for (auto& e : Queue) events.push_back(std::move(e));
        Queue.clear();
        std::set<int> deferredIds;
        for (auto& e : events) {
            switch (e.Kind) {
                case EventKind::Key: {
                    if (e.Index <= 0 || e.Index >= KeyCount) break;
                    Edge& k = s.Keys[static_cast<size_t>(e.Index)];
                    e.Down ? k.Press() : k.Release();
                    break;
                }
                case EventKind::MouseButton: {
                    if (e.Index < 0 || e.Index >= MouseButtonCount) break;
                    Edge& m = s.Mouse[static_cast<size_t>(e.Index)];
                    e.Down ? m.Press() : m.Release();
                    break;
                }
                case EventKind::MouseMove:
                    s.MousePosition = e.Pos;
                    s.MouseDelta += e.Delta;
                    break;
                case EventKind::Wheel: s.Wheel += e.Pos; break;
                case EventKind::Touch:
                    if (!ApplyTouch(e, deferredIds)) Deferred.push_back(e);
                    break;
                case EventKind::PadButton: {
                    if (e.Index < 0 || e.Index >= PadButtonCount) break;
                    Edge& b = PadFor(e.Pad).Buttons[static_cast<size_t>(e.Index)];
                    e.Down ? b.Press() : b.Release();
                    break;
                }
                case EventKind::PadAxis:
                    if (e.Index >= 0 && e.Index < PadAxisCount)
                        PadFor(e.Pad).Axes[static_cast<size_t>(e.Index)] = e.Value;
                    break;
                case EventKind::PadRemoved: {
                    auto it = Pads.find(e.Pad);
                    if (it == Pads.end()) break;
                    // A held button on a vanishing pad would lose its release, so it is noted for
                    // CombinePads before the pad is erased.
                    for (int b = 0; b < PadButtonCount; ++b)
                        if (it->second.Buttons[static_cast<size_t>(b)].Held) RemovedPadUp[static_cast<size_t>(b)] = true;
                    Pads.erase(it);
                    break;
                }
                case EventKind::Button: {
                    Edge& b = ButtonOverrides[e.Name];
                    e.Down ? b.Press() : b.Release();
                    break;
                }
            }
        }
    }

    void CombinePads() {
        auto& s = inputdetail::State();
        s.PadCount = static_cast<int>(Pads.size());
        for (int b = 0; b < PadButtonCount; ++b) {
            Edge c;
            for (auto& [id, pad] : Pads) {
                const Edge& e = pad.Buttons[static_cast<size_t>(b)];
                c.Held = c.Held || e.Held;
                c.Down = c.Down || e.Down;
                c.Up = c.Up || e.Up;
            }
            // Up needs the button to be free on the remaining pads: if pad 0 lets go while pad 1
            // still holds it, there is no Up.
            c.Up = (c.Up || RemovedPadUp[static_cast<size_t>(b)]) && !c.Held;
            s.Pad[static_cast<size_t>(b)] = c;
        }
        RemovedPadUp = {};
        for (int a = 0; a < PadAxisCount; ++a) {
            float v = 0;
            for (auto& [id, pad] : Pads) v = MaxAbs(v, pad.Axes[static_cast<size_t>(a)]);
            s.PadAxes[static_cast<size_t>(a)] = v;
        }
    }

    float PadAxisValue(const PadAxisSource& src) const {
        return inputdetail::State().PadAxes[static_cast<size_t>(src.Axis)] * src.Scale;
    }

    void UpdateAxes(float dt) {
        auto& s = inputdetail::State();
        s.Axes.clear();
        auto overrideFor = [&](std::string_view name) -> std::optional<float> {
            auto it = AxisOverrides.find(name);
            if (it == AxisOverrides.end()) return std::nullopt;
            return it->second;
        };
        for (const AxisBinding& a : Bindings.Axes) {
            float digital = 0, analog = 0;
            auto held = [&](Key k) { return s.Keys[static_cast<size_t>(k)].Held; };
            auto padHeld = [&](PadButton b) { return s.Pad[static_cast<size_t>(b)].Held; };
            bool pos = std::any_of(a.PositiveKeys.begin(), a.PositiveKeys.end(), held) ||
                       std::any_of(a.PositivePad.begin(), a.PositivePad.end(), padHeld);
            bool neg = std::any_of(a.NegativeKeys.begin(), a.NegativeKeys.end(), held) ||
                       std::any_of(a.NegativePad.begin(), a.NegativePad.end(), padHeld);
            digital = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
            for (const auto& src : a.PadAxes) analog = MaxAbs(analog, ApplyDeadZone(PadAxisValue(src), a.DeadZone));
            std::optional<float> ov = overrideFor(a.Name);
            // An override takes the place of keys and pad buttons as the target; further down it
            // also shuts out the analog stick.
            float target = ov ? *ov : digital;

            // The usual game-input smoothing: move toward the target at the sensitivity,
            // fall back at the gravity, and snap through zero on a reversal.
            float& v = Smoothed[a.Name];
            if (target != 0) {
                // With v at 0.6, target -1, sensitivity 3 and dt 0.02, snapping gives 0 and then
                // -0.06; without it v would be 0.54.
                if (a.Snap && v != 0 && (v > 0) != (target > 0)) v = 0;
                v = math::MoveTowards(v, target, a.Sensitivity * dt);
            } else {
                v = math::MoveTowards(v, 0.0f, a.Gravity * dt);
            }
            inputdetail::AxisValue out;
            // Without an override the stronger of digital and stick wins: v 0.4 with a stick at
            // -0.7 reads -0.7, not the sum.
            if (ov) out = {v, target};
            else out = {MaxAbs(v, analog), MaxAbs(digital, analog)};
            s.Axes[a.Name] = out;
        }
        auto mouseAxis = [&](const char* name, float value) {
            std::optional<float> ov = overrideFor(name);
            float v = ov ? *ov : value;
            s.Axes[name] = {v, v};
        };
        // Mouse movement is already a per-frame amount, so it isn't smoothed or multiplied by dt.
        // Y is negated to read positive upward. Written after the bindings, these three replace a
        // bound axis of the same name.
        mouseAxis("Mouse X", s.MouseDelta.x * MouseAxisPerPixel);
        mouseAxis("Mouse Y", -s.MouseDelta.y * MouseAxisPerPixel);
        mouseAxis("Mouse ScrollWheel", s.Wheel.y * WheelAxisPerNotch);
        // Overrides of names nobody bound still read back (a track may drive a game-only axis).
        for (auto& [name, value] : AxisOverrides)
            if (!s.Axes.count(name)) s.Axes[name] = {value, value};
    }

    void UpdateButtons() {
        auto& s = inputdetail::State();
        // Last frame's buttons are set aside to tell which were held, and the map is rebuilt so
        // names no longer bound or overridden disappear.
        std::map<std::string, Edge, std::less<>> previous = std::move(s.Buttons);
        s.Buttons.clear();
        auto compute = [&](const std::string& name, const ButtonBinding* b) {
            bool held = false, down = false, up = false;
            if (b) {
                for (Key k : b->Keys) {
                    const Edge& e = s.Keys[static_cast<size_t>(k)];
                    held |= e.Held, down |= e.Down, up |= e.Up;
                }
                for (PadButton pb : b->PadButtons) {
                    const Edge& e = s.Pad[static_cast<size_t>(pb)];
                    held |= e.Held, down |= e.Down, up |= e.Up;
                }
                // Compared after Scale, so a scale of -1 makes the negative half press: -0.7
                // becomes 0.7 and passes 0.5, while +0.7 doesn't. No dead zone is applied.
                for (const auto& src : b->PadAxes) held |= PadAxisValue(src) > PadButtonThreshold;
            }
            if (auto it = ButtonOverrides.find(name); it != ButtonOverrides.end())
                held |= it->second.Held, down |= it->second.Down, up |= it->second.Up;
            // Edges belong to the named button as a whole: pressing a second bound key while the
            // first is held gives no new Down, and letting one of them go gives no Up.
            bool wasHeld = false;
            if (auto it = previous.find(name); it != previous.end()) wasHeld = it->second.Held;
            Edge out;
            out.Held = held;
            // A tap inside one frame still gives its down and its up.
            out.Down = !wasHeld && (held || down);
            out.Up = (wasHeld && !held) || (out.Down && !held && up);
            s.Buttons[name] = out;
        };
        for (const ButtonBinding& b : Bindings.Buttons) compute(b.Name, &b);
        for (auto& [name, e] : ButtonOverrides)
            if (!Bindings.FindButton(name)) compute(name, nullptr);
    }

    void UpdateAny() {
        auto& s = inputdetail::State();
        bool any = false, anyDown = false;
        for (int k = 1; k < KeyCount; ++k) {
            any |= s.Keys[static_cast<size_t>(k)].Held;
            anyDown |= s.Keys[static_cast<size_t>(k)].Down;
        }
        for (auto& m : s.Mouse) any |= m.Held, anyDown |= m.Down;
        for (auto& p : s.Pad) any |= p.Held, anyDown |= p.Down;
        s.AnyKey = any;
        s.AnyKeyDown = anyDown;
    }
};

// The new module takes over as the instance and starts from a cleared state. If the bindings file
// can't be loaded, the built-in bindings set up in Impl stay in force.
InputModule::InputModule(bool loadDefaultBindings) : _impl(std::make_unique<Impl>()) {
    if (g_instance) Log::Warning("A second InputModule replaces the first");
    g_instance = this;
    inputdetail::ResetState();
    if (loadDefaultBindings) LoadBindings(InputBindings::DefaultPath());
}

InputModule::~InputModule() {
    std::vector<void*> pads;
    for (auto& [id, pad] : _impl->Pads)
        if (pad.Controller) pads.push_back(pad.Controller);
    CloseSdlHandles(pads, _impl->Sensors);
    // A module that was replaced must not clear the state its successor is using.
    if (g_instance == this) {
        g_instance = nullptr;
        inputdetail::ResetState();
    }
}

InputModule* InputModule::Instance() { return g_instance; }

// The order matters: edges and deltas are cleared before new events are applied, the track runs
// before the queue it fills is drained, and the pads are merged before axes, buttons and any-key
// flags read them.
void InputModule::BeginFrame() {
    auto& s = inputdetail::State();
    for (auto& k : s.Keys) k.BeginFrame();
    for (auto& m : s.Mouse) m.BeginFrame();
    for (auto& [id, pad] : _impl->Pads)
        for (auto& b : pad.Buttons) b.BeginFrame();
    for (auto& [name, b] : _impl->ButtonOverrides) b.BeginFrame();
    s.MouseDelta = Vec2{0};
    s.Wheel = Vec2{0};
    _impl->ApplyTrack();
    _impl->ProcessQueue();
    _impl->CombinePads();
    _impl->UpdateAxes(Time::UnscaledDeltaTime());
    _impl->UpdateButtons();
    _impl->UpdateAny();
}

void InputModule::FeedSystemMouseMove(Vec2 position, Vec2 delta) { _impl->PushMouseMove(position, delta); }

void InputModule::FeedSystemMouseButton(int button, bool down, Vec2 position, bool mirroredFromTouch) {
    _impl->LastFedMouse = position;
    _impl->PushMouseButton(button, down, !mirroredFromTouch);
}

void InputModule::FeedSystemFinger(int64_t finger, Vec2 normalized, TouchPhase phase) {
    Impl& m = *_impl;
    // A normalized (0.5, 0.25) on a 1280 by 720 screen becomes (640, 180).
    Vec2 pos{normalized.x * m.Screen.x, normalized.y * m.Screen.y};
    if (finger == Impl::MouseFinger) finger = Impl::MouseFinger - 1;  // that id is the simulating mouse's
    if (phase == TouchPhase::Began) {
        m.PushTouch(m.AllocFinger(finger), pos, TouchPhase::Began);
    } else if (auto it = m.FingerIds.find(finger); it != m.FingerIds.end()) {
        m.PushTouch(it->second, pos, phase);
        if (phase == TouchPhase::Ended) m.FingerIds.erase(it);
    }
}

void* InputModule::PadHandle(int pad) const {
    auto it = _impl->Pads.find(pad);
    return it == _impl->Pads.end() ? nullptr : it->second.Controller;
}
void InputModule::SetPadHandle(int pad, void* handle) { _impl->Pads[pad].Controller = handle; }
void InputModule::AddSensorHandle(void* handle) { _impl->Sensors.push_back(handle); }

void InputModule::SetScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored and the previous one kept, since finger
    // positions would collapse to an edge.
    if (width > 0 && height > 0) _impl->Screen = {static_cast<float>(width), static_cast<float>(height)};
}
Vec2 InputModule::ScreenSize() const { return _impl->Screen; }
void InputModule::SetSimulateTouchWithMouse(bool on) { _impl->SimulateTouch = on; }

// The file is laid over the built-in bindings by name: one that defines just "Horizontal" still
// has the built-in "Vertical", but its own entry replaces the built-in one whole. On a load error
// current and default bindings stay as they were.
bool InputModule::LoadBindings(const std::string& path) {
    auto loaded = InputBindings::Load(path);
    if (!loaded) {
        Log::Error("Input bindings not loaded: " + loaded.Error());
        return false;
    }
    InputBindings merged = InputBindings::BuiltIn();
    for (auto& a : loaded->Axes) merged.SetAxis(a);
    for (auto& b : loaded->Buttons) merged.SetButton(b);
    _impl->Defaults = merged;
    SetBindings(std::move(merged));
    return true;
}

const InputBindings& InputModule::DefaultBindings() const { return _impl->Defaults; }

void InputModule::SetBindings(InputBindings bindings) { _impl->Bindings = std::move(bindings); }
const InputBindings& InputModule::Bindings() const { return _impl->Bindings; }

bool InputModule::LoadTrack(const std::string& path) {
    auto loaded = InputTrack::Load(path);
    if (!loaded) {
        Log::Error("Input track not loaded: " + loaded.Error());
        return false;
    }
    PlayTrack(std::move(loaded.Value()));
    return true;
}

void InputModule::PlayTrack(InputTrack track) {
    _impl->Track = std::move(track);
    _impl->TrackIndex = 0;
}
void InputModule::StopTrack() {
    _impl->Track.reset();
    _impl->Clicks.clear();
}
void InputModule::SetClickTargetFinder(ClickTargetFinder finder) { _impl->FindClickTarget = std::move(finder); }
void InputModule::SetTextTarget(TextTarget target) { _impl->TypeText = std::move(target); }
// Running out of events isn't enough: waiting clicks and the release of the last one must also be
// through. Without a track it is true.
bool InputModule::TrackFinished() const {
    return !_impl->Track || (_impl->TrackIndex >= _impl->Track->Events.size() && _impl->Clicks.empty() && !_impl->ClickHeld);
}

void InputModule::FeedKey(Key key, bool down) {
    PendingEvent e;
    e.Kind = EventKind::Key;
    e.Index = static_cast<int>(key);
    e.Down = down;
    _impl->Push(e);
}

// Stays in force until replaced or cleared; NaN and infinity are dropped, so they can't reach the
// smoothing.
void InputModule::FeedAxisOverride(const std::string& axis, float value) {
    if (std::isfinite(value)) _impl->AxisOverrides[axis] = value;
}
void InputModule::ClearAxisOverride(const std::string& axis) { _impl->AxisOverrides.erase(axis); }

void InputModule::FeedButton(const std::string& button, bool down) {
    PendingEvent e;
    e.Kind = EventKind::Button;
    e.Name = button;
    e.Down = down;
    _impl->Push(e);
}

void InputModule::FeedMouseMove(Vec2 position) { _impl->PushMouseMove(position, position - _impl->LastFedMouse); }
void InputModule::FeedMouseButton(int button, bool down) { _impl->PushMouseButton(button, down, true); }
void InputModule::FeedMouseWheel(Vec2 notches) {
    PendingEvent e;
    e.Kind = EventKind::Wheel;
    e.Pos = notches;
    _impl->Push(e);
}
// The caller's id is used as it is, without AllocFinger; negative ids are ignored.
void InputModule::FeedTouch(int fingerId, Vec2 position, TouchPhase phase) {
    if (fingerId >= 0) _impl->PushTouch(fingerId, position, phase);
}
void InputModule::FeedPadButton(PadButton button, bool down, int pad) {
    PendingEvent e;
    e.Kind = EventKind::PadButton;
    e.Index = static_cast<int>(button);
    e.Down = down;
    e.Pad = pad;
    // Registers the pad right away, so it counts as connected even if the event is later dropped
    // for a bad index.
    _impl->PadFor(pad);
    _impl->Push(e);
}
void InputModule::FeedPadAxis(PadAxis axis, float value, int pad) {
    PendingEvent e;
    e.Kind = EventKind::PadAxis;
    e.Index = static_cast<int>(axis);
    e.Value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    e.Pad = pad;
    _impl->PadFor(pad);
    _impl->Push(e);
}
// Queued so that events of the pad fed earlier in the frame are applied before it goes.
void InputModule::DisconnectPad(int pad) {
    PendingEvent e;
    e.Kind = EventKind::PadRemoved;
    e.Pad = pad;
    _impl->Push(e);
}
// Bypasses the queue: readable at once and kept until the next value.
void InputModule::FeedAcceleration(Vec3 acceleration) { inputdetail::State().Acceleration = acceleration; }
void InputModule::ReleaseAll() { _impl->ReleaseEverything(); }

}  // namespace engine
