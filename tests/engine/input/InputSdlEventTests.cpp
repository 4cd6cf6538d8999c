/*
 * Checks the translation of SDL events into the engine's input state. Two small builders fill in
 * events, HandleSdlEvent takes them as if they came from the SDL queue, and Tick makes the result
 * readable through Input. The tests cover key mapping and auto-repeat, finger positions and ids,
 * and the release of held keys when the window loses focus.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputTestFixture.h"

using engine::Input;
using engine::Key;

namespace {

// Zero-fills the event so that fields not set here, such as the modifier state, have a known
// value.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, so x and y are not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputFixture, SdlKeysMapByLabelAndKeypadByPosition) {
    const struct {
        SDL_Keycode Sym;
        SDL_Scancode Scan;
        Key Expect;
    } cases[] = {
        {SDLK_e, SDL_SCANCODE_E, Key::E},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDLK_F3, SDL_SCANCODE_F3, Key::F3},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, Key::Keypad8},
        {SDLK_UP, SDL_SCANCODE_KP_8, Key::Keypad8},  // num lock off still reads as the keypad key
        {SDLK_7, SDL_SCANCODE_7, Key::Alpha7},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, Key::Equals},
    };
    // Each row is pressed and released in full, which lets Keypad8 appear twice and still give a
    // fresh down edge.
    for (const auto& c : cases) {
        SDL_Event down = KeyEvent(SDL_KEYDOWN, c.Sym, c.Scan);
        input->HandleSdlEvent(&down);
        Tick();
        EXPECT_TRUE(Input::GetKeyDown(c.Expect)) << engine::KeyName(c.Expect);
        SDL_Event up = KeyEvent(SDL_KEYUP, c.Sym, c.Scan);
        input->HandleSdlEvent(&up);
        Tick();
        EXPECT_TRUE(Input::GetKeyUp(c.Expect)) << engine::KeyName(c.Expect);
    }
    // Auto-repeat while held is not a new press.
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_r, SDL_SCANCODE_R);
    // SDL reports auto-repeat as another key-down event; only the repeat flag tells it from a real
    // press.
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_r, SDL_SCANCODE_R, true);
    input->HandleSdlEvent(&down);
    Tick();
    input->HandleSdlEvent(&repeat);
    Tick();
    EXPECT_TRUE(Input::GetButton("ResetCar"));
    EXPECT_FALSE(Input::GetButtonDown("ResetCar"));
}

TEST_F(InputFixture, SdlFingersScaleToTheScreenAndGetSmallIds) {
    // The size turns fractions into pixels: (0.5, 0.25) on 800 by 600 is (400, 150).
    input->SetScreenSize(800, 600);
    SDL_Event a = Finger(SDL_FINGERDOWN, 981234, 0.5f, 0.25f);
    SDL_Event b = Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f);
    input->HandleSdlEvent(&a);
    input->HandleSdlEvent(&b);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 2);
    // SDL finger ids can be any number, so 981234 and 77 are mapped to 0 and 1 in order of
    // arrival.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).Position, engine::Vec2(400, 150));
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
    SDL_Event move = Finger(SDL_FINGERMOTION, 981234, 0.5f, 0.5f);
    input->HandleSdlEvent(&move);
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, engine::TouchPhase::Moved);
    // The finger moved by 0.25 of the height, and 0.25 * 600 = 150.
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, engine::Vec2(0, 150));
    SDL_Event up = Finger(SDL_FINGERUP, 981234, 0.5f, 0.5f);
    input->HandleSdlEvent(&up);
    // Two frames are needed: the first still lists the finger as ended, the second drops it.
    Tick();
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The freed id goes to the next finger.
    SDL_Event c = Finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f);
    input->HandleSdlEvent(&c);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 2);
    // The new finger is second in the list but has id 0, so an index and a finger id must not be
    // mixed up.
    EXPECT_EQ(Input::GetTouch(1).FingerId, 0);
}

// Once focus is gone the key-up may never reach this window, so without the forced release W would
// stay held.
TEST_F(InputFixture, SdlFocusLossReleasesHeldKeys) {
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    input->HandleSdlEvent(&down);
    Tick();
    ASSERT_TRUE(Input::GetKey(Key::W));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->HandleSdlEvent(&focus);
    Tick();
    EXPECT_FALSE(Input::GetKey(Key::W));
}

}  // namespace
