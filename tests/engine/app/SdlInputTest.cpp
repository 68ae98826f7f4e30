/*
 * Feeds hand-built SDL events to SdlInput and reads the outcome from the engine's Input, with no
 * window or real device. SdlInput translates key codes, coordinates and finger ids, while Input
 * holds the state that the game asks for. Sizes must be set before positions mean anything. A
 * frame runs from SdlInput's BeginFrame through the events to Input's EndFrame, and the touch
 * cases depend on that order, because phases move on at those two calls.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/SdlInput.h"

namespace eng {
namespace {

// Leaves the repeat field alone, so a test that sends the same key down twice relies on the key
// already being held.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// Positions are fractions of the window from 0 to 1, with y counted down from the top, as SDL
// reports them.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInputTest, KeyCodesFollowTheEnginesTable) {
    struct Case {
        SDL_Keycode sdl;
        int code;
    };
    // Letters, digits and space keep their ASCII codes, and the function keys run on from F1, so
    // F3 is F1 + 2. The system back key shares Escape's code, so one check serves both. A key
    // outside the table gives -1.
    const Case cases[] = {{SDLK_a, 'a'},
                          {SDLK_SPACE, 32},
                          {SDLK_1, '1'},
                          {SDLK_ESCAPE, Key::Escape},
                          {SDLK_RETURN, Key::Return},
                          {SDLK_UP, Key::UpArrow},
                          {SDLK_LEFT, Key::LeftArrow},
                          {SDLK_F3, Key::F1 + 2},
                          {SDLK_LSHIFT, Key::LeftShift},
                          {SDLK_KP_ENTER, Key::KeypadEnter},
                          {SDLK_AC_BACK, Key::Escape},
                          {SDLK_VOLUMEUP, -1}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyCode(c.sdl), c.code) << c.sdl;

    SdlInput in;
    Input input;
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_w), input);
    EXPECT_TRUE(input.GetKeyDown('w'));
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    input.EndFrame();
    // The key is still held from the frame before, so this second press must not count as a new
    // one.
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_w), input);  // key repeat
    EXPECT_FALSE(input.GetKeyDown('w'));
    in.Handle(KeyEvent(SDL_KEYUP, SDLK_w), input);
    EXPECT_TRUE(input.GetKeyUp('w'));
}

TEST(SdlInputTest, MouseIsInPixelsFromTheBottomLeft) {
    SdlInput in;
    Input input;
    in.SetSizes(640, 360, 1280, 720);  // a HiDPI window: two pixels per point
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 10;
    in.Handle(e, input);
    // Points are doubled to pixels and then y is turned over: x = 100 * 2 = 200, and y = 719 - 10
    // * 2 = 699, where 719 is the top row of 720.
    EXPECT_EQ(input.MousePosition(), Vec2(200, 719 - 20));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 0;
    e.button.y = 359;
    in.Handle(e, input);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));
    // The button event carries its own position and moves the mouse as well. The last point row is
    // 359 * 2 = 718, which gives 719 - 718 = 1.
    EXPECT_NEAR(input.MousePosition().y, 1, 1e-4f);

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    // Only the fractional field is filled in, so the scroll has to be read from it and not from
    // the whole-number y.
    e.wheel.preciseY = 2;
    in.Handle(e, input);
    EXPECT_FLOAT_EQ(input.ScrollDelta(), 2);

    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xD0\xAF");  // Cyrillic Ya
    in.Handle(e, input);
    // The typed text arrives as the same UTF-8 bytes, two for this one letter.
    EXPECT_EQ(input.TextTyped(), "\xD0\xAF");

    e = SDL_Event{};
    e.type = SDL_QUIT;
    in.Handle(e, input);
    EXPECT_TRUE(input.QuitRequested());
}

TEST(SdlInputTest, TouchesGetSmallIdsAndPhasesAcrossFrames) {
    SdlInput in;
    Input input;
    in.SetSizes(100, 100, 100, 100);
    in.BeginFrame(input);
    // SDL's finger ids can be any number; the engine numbers fingers from 0 in the order they
    // land, so 9001 becomes 0 and 42 becomes 1.
    in.Handle(FingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.75f), input);
    in.Handle(FingerEvent(SDL_FINGERDOWN, 42, 0.5f, 0.5f), input);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[1].fingerId, 1);
    // x is 0.25 * 100 and y is (1 - 0.75) * 100, measured from the bottom.
    EXPECT_EQ(input.Touches()[0].position, Vec2(25, 25));
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);

    input.EndFrame();
    in.BeginFrame(input);
    in.Handle(FingerEvent(SDL_FINGERMOTION, 42, 0.6f, 0.5f), input);
    in.Handle(FingerEvent(SDL_FINGERUP, 9001, 0.25f, 0.75f), input);
    // The lifted touch keeps its place in the list until the frame ends, so indices stay steady
    // within a frame.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Moved);
    // From 0.5 to 0.6 of a 100-pixel width is 10 pixels.
    EXPECT_NEAR(input.Touches()[1].delta.x, 10, 1e-4f);

    // A tap inside one frame shows as began, then ended in the next frame; the freed id 0 is
    // given out again.
    input.EndFrame();
    in.BeginFrame(input);
    in.Handle(FingerEvent(SDL_FINGERDOWN, 7, 0.1f, 0.1f), input);
    in.Handle(FingerEvent(SDL_FINGERUP, 7, 0.1f, 0.1f), input);
    // Finger 42 is still down and has moved up to index 0, since EndFrame dropped the ended touch.
    // An index in the list is therefore not the same thing as a fingerId.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[1].fingerId, 0);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Began);
    input.EndFrame();
    in.BeginFrame(input);
    // The lift was held back until this BeginFrame; had it been applied at once, game code would
    // never have seen the touch begin.
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Ended);
    input.EndFrame();
    // The tap is gone and finger 42 remains.
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST(SdlInputTest, MouseEventsMadeUpFromTouchesDoNotCountTwice) {
    SdlInput in;
    Input input;
    in.SetSizes(100, 100, 100, 100);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes from touches with this id. If they got through, one tap
    // would act both as a touch and as a click.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 50;
    in.Handle(e, input);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID;
    e.motion.x = 70;
    in.Handle(e, input);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = SDL_TOUCH_MOUSEID;
    e.wheel.preciseY = 1;
    in.Handle(e, input);
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
    EXPECT_EQ(input.MouseDelta(), Vec2(0));
    EXPECT_EQ(input.ScrollDelta(), 0);

    // The same press from a real mouse counts.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    in.Handle(e, input);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
}

TEST(SdlInputTest, LifeCycleEventsAndLostFocusCancelTouches) {
    SdlInput in;
    Input input;
    in.SetSizes(100, 100, 100, 100);
    in.BeginFrame(input);
    in.Handle(FingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f), input);
    input.EndFrame();
    // The finger went down in an earlier frame, so the touch is an established one when focus
    // goes.
    in.BeginFrame(input);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.Handle(e, input);
    ASSERT_EQ(input.TouchCount(), 1);
    // The touch stays listed for the rest of this frame, so game code can tell a cancelled gesture
    // from a lifted finger.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Canceled);
    input.EndFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    // A finger up for the cancelled touch afterwards is unknown and changes nothing.
    in.Handle(FingerEvent(SDL_FINGERUP, 5, 0.5f, 0.5f), input);
    EXPECT_EQ(input.TouchCount(), 0);

    e = SDL_Event{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    in.Handle(e, input);
    e.type = SDL_APP_DIDENTERBACKGROUND;
    in.Handle(e, input);
    // Being in the background is a lasting state, while having entered it is true for a single
    // frame; EndFrame clears only the latter.
    EXPECT_TRUE(input.InBackground());
    EXPECT_TRUE(input.EnteredBackground());
    input.EndFrame();
    EXPECT_TRUE(input.InBackground());
    EXPECT_FALSE(input.EnteredBackground()) << "for one frame";

    e.type = SDL_APP_LOWMEMORY;
    in.Handle(e, input);
    EXPECT_TRUE(input.LowMemory());
    e.type = SDL_APP_WILLENTERFOREGROUND;
    in.Handle(e, input);
    EXPECT_TRUE(input.InBackground()) << "back only once it is on screen";
    e.type = SDL_APP_DIDENTERFOREGROUND;
    in.Handle(e, input);
    EXPECT_FALSE(input.InBackground());
    EXPECT_TRUE(input.EnteredForeground());
    input.EndFrame();
    EXPECT_FALSE(input.EnteredForeground());
    // The low-memory notice also lasts one frame, so game code must react in the frame that brings
    // it.
    EXPECT_FALSE(input.LowMemory());
}

}  // namespace
}  // namespace eng
