// Translation of the window system's events (SDL) into the input module's feeds; the module
// itself knows no SDL.
#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputModule.h"

namespace engine {

namespace {

// SDL and our pad enums share the controller order; the casts below rely on it.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(PadButton::A));
// These are anchor points along the list: adding or removing an enumerator before one of them
// shifts its value and stops the build.
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::DpadRight));
static_assert(SDL_CONTROLLER_BUTTON_TOUCHPAD == static_cast<int>(PadButton::Touchpad));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(PadAxis::RightTrigger));

// SDL reports acceleration in m/s²; dividing by this gives multiples of g, so a device at rest
// reads a vector of length about 1.
constexpr float StandardGravity = 9.80665f;

// Keypad keys are told apart by scancode, before the key code is looked at, so they never merge
// with the main digits, Enter or minus. Everything else goes by key code, which follows the active
// layout.
Key KeyFromSdl(const SDL_Keysym& k) {
    switch (k.scancode) {
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_KP_1: return Key::Keypad1;
        case SDL_SCANCODE_KP_2: return Key::Keypad2;
        case SDL_SCANCODE_KP_3: return Key::Keypad3;
        case SDL_SCANCODE_KP_4: return Key::Keypad4;
        case SDL_SCANCODE_KP_5: return Key::Keypad5;
        case SDL_SCANCODE_KP_6: return Key::Keypad6;
        case SDL_SCANCODE_KP_7: return Key::Keypad7;
        case SDL_SCANCODE_KP_8: return Key::Keypad8;
        case SDL_SCANCODE_KP_9: return Key::Keypad9;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        default: break;
    }
    SDL_Keycode c = k.sym;
    // Letters and digits by the label on the key (the layout's key code).
    if (c >= SDLK_a && c <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (c - SDLK_a));
    // The range casts need both sides to be contiguous: SDLK_7 is 7 past SDLK_0 and so becomes
    // Alpha7. Inserting an enumerator inside the Key runs for letters, digits or F keys would
    // break them.
    if (c >= SDLK_0 && c <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - SDLK_0));
    if (c >= SDLK_F1 && c <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDLK_F1));
    switch (c) {
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_MINUS: return Key::Minus;
        // A key without a counterpart becomes None, which HandleSdlEvent drops.
        default: return Key::None;
    }
}

// A table rather than a subtraction, because the orders differ: SDL counts left 1, middle 2, right
// 3, while here right is 1 and middle is 2. Unknown buttons give -1 and the caller ignores the
// event.
int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

Vec2 At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

// The pointer must refer to an SDL_Event; the cast cannot check it. Each handled event is
// converted to engine enums and units and passed to a feed method, and other event types are
// ignored.
void InputModule::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While a key is held SDL keeps sending SDL_KEYDOWN with repeat set; only the real
            // press and release are fed on.
            if (ev.key.repeat) break;
            Key k = KeyFromSdl(ev.key.keysym);
            if (k != Key::None) FeedKey(k, ev.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            FeedSystemMouseMove(At(ev.motion.x, ev.motion.y), At(ev.motion.xrel, ev.motion.yrel));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MouseButtonFromSdl(ev.button.button);
            if (b < 0) break;
            // SDL mirrors fingers as mouse clicks; those must not become a second, simulated touch.
            FeedSystemMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN, At(ev.button.x, ev.button.y),
                                  ev.button.which == SDL_TOUCH_MOUSEID);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by -1
            // undoes that, so the direction fed on does not depend on the system setting.
            float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            FeedMouseWheel({static_cast<float>(ev.wheel.x) * dir, static_cast<float>(ev.wheel.y) * dir});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window, 0..1, not pixels as for the
            // mouse events above, and they are passed on unscaled.
            FeedSystemFinger(static_cast<int64_t>(ev.tfinger.fingerId), {ev.tfinger.x, ev.tfinger.y}, phase);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added pad, which is a device index, but the removal, button and axis events
            // carry an instance id. The pad must therefore be opened first and its id asked for,
            // and handles are stored under that id.
            SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
            if (!c) {
                Log::Warning(std::string("Input: cannot open game pad: ") + SDL_GetError());
                break;
            }
            int id = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
            if (PadHandle(id)) {
                // SDL counts opens per pad, so this close only balances the extra open above and
                // the stored handle stays valid.
                SDL_GameControllerClose(c);  // already open (SDL repeats adds for pads present at start)
                break;
            }
            SetPadHandle(id, c);
            const char* name = SDL_GameControllerName(c);
            Log::Info(std::string("Input: game pad connected: ") + (name ? name : "unnamed"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int id = static_cast<int>(ev.cdevice.which);
            // Clearing the stored handle after the close keeps it from being used or closed again.
            // DisconnectPad runs even when no handle was stored for the id.
            if (void* handle = PadHandle(id)) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(handle));
                SetPadHandle(id, nullptr);
            }
            DisconnectPad(id);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A button number past the enum is dropped here, since the cast would give a value
            // with no PadButton name.
            if (ev.cbutton.button < PadButtonCount)
                FeedPadButton(static_cast<PadButton>(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN,
                              static_cast<int>(ev.cbutton.which));
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Raw values span -32768..32767, so a stick pushed fully to the negative side gives
            // about -1.00003 before the clamp brings it to -1. Triggers report 0..32767 and end up
            // in 0..1.
            if (ev.caxis.axis < PadAxisCount)
                FeedPadAxis(static_cast<PadAxis>(ev.caxis.axis),
                            std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f),
                            static_cast<int>(ev.caxis.which));
            break;
        case SDL_SENSORUPDATE: {
            // The event carries only an instance id, so the sensor is looked up to learn its type.
            // The lookup gives null for a sensor that is not open, and readings from other kinds,
            // such as gyroscopes, are skipped.
            SDL_Sensor* s = SDL_SensorFromInstanceID(ev.sensor.which);
            if (s && SDL_SensorGetType(s) == SDL_SENSOR_ACCEL)
                FeedAcceleration(Vec3{ev.sensor.data[0], ev.sensor.data[1], ev.sensor.data[2]} / StandardGravity);
            break;
        }
        case SDL_WINDOWEVENT:
            // Releases made while another window has the focus may not arrive here, and a held key
            // or button could then stay down.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(ev.window.data1, ev.window.data2);
            break;
        default: break;
    }
}

void InputModule::OpenSdlDevices() {
    // Sensors are optional: if the program did not start that SDL subsystem, there is nothing to
    // enumerate.
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        // SDL sends sensor updates only for opened sensors. One that fails to open is passed over,
        // and the rest are still tried.
        if (SDL_Sensor* s = SDL_SensorOpen(i)) AddSensorHandle(s);
    }
}
void InputModule::CloseSdlHandles(const std::vector<void*>& pads, const std::vector<void*>& sensors) {
    // Handles die with SDL_Quit; closing them after that would touch freed memory.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (void* pad : pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    // Checked apart from the pads, as either subsystem can be shut down while the other still
    // runs.
    if (SDL_WasInit(SDL_INIT_SENSOR))
        for (void* s : sensors) SDL_SensorClose(static_cast<SDL_Sensor*>(s));
}

}  // namespace engine
