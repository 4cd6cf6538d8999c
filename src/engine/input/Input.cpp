/*
 * Answers game code's input questions from one process-wide InputState. The getters are plain
 * lookups: keys, mouse buttons and pad controls by checked index, axes and named buttons by name,
 * and nothing here advances the state. InputModule writes it, mainly in BeginFrame, so edges and
 * axes hold still between two such calls. A key, button or axis that can't be found reads as false
 * or 0.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace engine {
namespace inputdetail {
namespace {
InputState g_state;
}
InputState& State() { return g_state; }
// Assigns over the same object, so references from State() stay valid, but pointers to its axes,
// named buttons and touches don't.
void ResetState() { g_state = InputState{}; }
}  // namespace inputdetail

namespace {
using inputdetail::State;

const inputdetail::Edge* KeyEdge(Key key) {
    int i = static_cast<int>(key);
    // Index 0 is refused along with negatives, so a key value of 0 reads as not pressed. The check
    // comes before the cast to size_t, where -1 would turn into a huge index.
    if (i <= 0 || i >= KeyCount) return nullptr;
    return &State().Keys[static_cast<size_t>(i)];
}

const inputdetail::Edge* MouseEdge(int button) {
    if (button < 0 || button >= inputdetail::MouseButtonCount) return nullptr;
    return &State().Mouse[static_cast<size_t>(button)];
}

// Points into the Axes map, which UpdateAxes clears and refills in BeginFrame, so the result is
// for immediate use and must not be kept across frames.
const inputdetail::AxisValue* FindAxis(std::string_view name) {
    auto& axes = State().Axes;
    auto it = axes.find(name);
    if (it != axes.end()) return &it->second;
    Log::WarningOnce("Input: unknown axis \"" + std::string(name) + "\"");
    return nullptr;
}

const inputdetail::Edge* FindButton(std::string_view name) {
    auto& buttons = State().Buttons;
    auto it = buttons.find(name);
    if (it != buttons.end()) return &it->second;
    Log::WarningOnce("Input: unknown button \"" + std::string(name) + "\"");
    return nullptr;
}
}  // namespace

bool Input::GetKey(Key key) { auto* e = KeyEdge(key); return e && e->Held; }
bool Input::GetKeyDown(Key key) { auto* e = KeyEdge(key); return e && e->Down; }
bool Input::GetKeyUp(Key key) { auto* e = KeyEdge(key); return e && e->Up; }
bool Input::AnyKey() { return State().AnyKey; }
bool Input::AnyKeyDown() { return State().AnyKeyDown; }

float Input::GetAxis(std::string_view name) { auto* a = FindAxis(name); return a ? a->Value : 0.0f; }
float Input::GetAxisRaw(std::string_view name) { auto* a = FindAxis(name); return a ? a->Raw : 0.0f; }
bool Input::GetButton(std::string_view name) { auto* b = FindButton(name); return b && b->Held; }
bool Input::GetButtonDown(std::string_view name) { auto* b = FindButton(name); return b && b->Down; }
bool Input::GetButtonUp(std::string_view name) { auto* b = FindButton(name); return b && b->Up; }

Vec2 Input::MousePosition() { return State().MousePosition; }
Vec2 Input::MouseDelta() { return State().MouseDelta; }
Vec2 Input::MouseScrollDelta() { return State().Wheel; }
bool Input::GetMouseButton(int b) { auto* e = MouseEdge(b); return e && e->Held; }
bool Input::GetMouseButtonDown(int b) { auto* e = MouseEdge(b); return e && e->Down; }
bool Input::GetMouseButtonUp(int b) { auto* e = MouseEdge(b); return e && e->Up; }

int Input::TouchCount() { return static_cast<int>(State().Touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = State().Touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
// Hands out the live vector, not a copy: the next BeginFrame edits and removes entries in place,
// so copy what must outlast the frame.
const std::vector<Touch>& Input::Touches() { return State().Touches; }

bool Input::GetPadButton(PadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < PadButtonCount && State().Pad[static_cast<size_t>(i)].Held;
}
float Input::GetPadAxis(PadAxis a) {
    int i = static_cast<int>(a);
    return i >= 0 && i < PadAxisCount ? State().PadAxes[static_cast<size_t>(i)] : 0.0f;
}
int Input::PadCount() { return State().PadCount; }

Vec3 Input::Acceleration() { return State().Acceleration; }

}  // namespace engine
