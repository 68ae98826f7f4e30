/*
 * Translates SDL events into calls on Input. Sizes set through SetSizes scale mouse and finger
 * positions to pixels, and y is flipped so that it grows upwards. Touches are edited in a copy of
 * Input's list, which is then handed back whole, while `fingers` maps SDL's finger ids to the
 * small ids in that list. A finger that goes down and up before the next BeginFrame has its end
 * put in `deferredEnds`. BeginFrame therefore has to run before the frame's events are passed to
 * Handle.
 */
#include "engine/app/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

int SdlInput::KeyCode(int32_t k) {
    // SDL's codes of printable keys, Backspace, Tab, Return, Escape and Delete are their ASCII
    // codes already, letters in lower case.
    if (k >= 0 && k < 128) return k;
    // Relies on both SDL's and the engine's F1 to F12 codes being consecutive: F3 becomes Key::F1
    // + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key::F1 + (k - SDLK_F1);
    switch (k) {
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_AC_BACK:  // a phone's back button
            return Key::Escape;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_LALT:
            return Key::LeftAlt;
        // Keypad digits take the codes of the number row, so the game cannot tell the two apart.
        case SDLK_KP_0:
            return '0';
        case SDLK_KP_1:
            return '1';
        case SDLK_KP_2:
            return '2';
        case SDLK_KP_3:
            return '3';
        case SDLK_KP_4:
            return '4';
        case SDLK_KP_5:
            return '5';
        case SDLK_KP_6:
            return '6';
        case SDLK_KP_7:
            return '7';
        case SDLK_KP_8:
            return '8';
        case SDLK_KP_9:
            return '9';
        default:
            return -1;
    }
}

void SdlInput::SetSizes(int ww, int wh, int pw, int ph) {
    // At least 1 each, since the window sizes are divisors when points are scaled to pixels.
    windowW = std::max(1, ww);
    windowH = std::max(1, wh);
    pixelW = std::max(1, pw);
    pixelH = std::max(1, ph);
}

// SDL counts rows down from 0 at the top, hence the height minus 1. With a 800x600 window drawn at
// 1600x1200, the point (10, 0) becomes (20, 1199).
Vec2 SdlInput::ToPixels(float x, float y) const {
    const float sx = float(pixelW) / float(windowW), sy = float(pixelH) / float(windowH);
    return Vec2(x * sx, float(pixelH) - 1 - y * sy);
}

// Returns the id a finger already has, or registers it under a new one. With ids 0 and 1 in use,
// lifting finger 0 frees its id and the next new finger gets 0 again, not 2.
int SdlInput::IdFor(int64_t sdl) {
    for (const Finger& f : fingers)
        if (f.sdl == sdl) return f.id;
    // The lowest id not in use, as phones number their touches.
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers.push_back({sdl, id});
    return id;
}

// Looks up SDL's id in `fingers` first, then the small id in `touches`. Null when either is
// missing. The result points into the caller's vector, so it must not be used after that vector
// grows.
Touch* SdlInput::FindTouch(std::vector<Touch>& touches, int64_t sdl) {
    auto f = std::find_if(fingers.begin(), fingers.end(), [sdl](const Finger& x) { return x.sdl == sdl; });
    if (f == fingers.end()) return nullptr;
    auto t = std::find_if(touches.begin(), touches.end(),
                          [id = f->id](const Touch& x) { return x.fingerId == id; });
    return t == touches.end() ? nullptr : &*t;
}

void SdlInput::BeginFrame(Input& input) {
    if (deferredEnds.empty()) return;
    std::vector<Touch> touches = input.Touches();
    for (int64_t sdl : deferredEnds) {
        // The phase is set before the finger is erased, because FindTouch needs the entry in
        // `fingers`.
        if (Touch* t = FindTouch(touches, sdl)) t->phase = TouchPhase::Ended;
        std::erase_if(fingers, [sdl](const Finger& f) { return f.sdl == sdl; });
    }
    deferredEnds.clear();
    input.SetTouches(std::move(touches));
}

// Drops the finger records together with the touches, so later motion or up events of those
// fingers find no touch and change nothing. A leftover deferred end could otherwise end a new
// touch that reuses the same SDL id.
void SdlInput::CancelTouches(Input& input) {
    input.CancelTouches();
    fingers.clear();
    deferredEnds.clear();
}

void SdlInput::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            input.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            input.ReleaseAll();
            CancelTouches(input);
            input.SetBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.SetBackground(false);
            break;
        case SDL_APP_LOWMEMORY:
            input.ReportLowMemory();
            break;
        case SDL_WINDOWEVENT:
            // Key and button releases may go to another window from here on, so whatever is held
            // is let go now, or it would stay down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.ReleaseAll();
                CancelTouches(input);
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.RequestQuit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = KeyCode(e.key.keysym.sym);
            if (code < 0) break;
            if (e.type == SDL_KEYDOWN)
                input.PressKey(code);  // repeats of a held key are not new presses
            else
                input.ReleaseKey(code);
            break;
        }
        case SDL_TEXTINPUT:
            input.AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports every touch as a mouse; the touches arrive as fingers already.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // In relative mode the cursor has no meaningful position, so only the movement is
            // passed on, scaled to pixels and with y negated because SDL's grows downwards.
            if (SDL_GetRelativeMouseMode()) {
                const float sx = float(pixelW) / float(windowW), sy = float(pixelH) / float(windowH);
                input.AddMouseMotion(Vec2(e.motion.xrel * sx, -e.motion.yrel * sy));
            } else {
                input.MoveMouseTo(ToPixels(float(e.motion.x), float(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b;
            if (e.button.button == SDL_BUTTON_LEFT)
                b = MouseButton::Left;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                b = MouseButton::Right;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                b = MouseButton::Middle;
            else
                break;
            // Moves the pointer before the button changes, so a press counts at the place where it
            // happened even without a motion event before it.
            if (!SDL_GetRelativeMouseMode())
                input.MoveMouseTo(ToPixels(float(e.button.x), float(e.button.y)));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.PressMouse(b);
            else
                input.ReleaseMouse(b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports its values with the opposite sign; negating them gives one
            // direction for both kinds.
            const float y =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
            input.AddScroll(y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            std::vector<Touch> touches = input.Touches();
            // Finger coordinates are fractions of the window measured from the top left: y 0.25 on
            // a drawable 1000 pixels high gives 750 from the bottom.
            const Vec2 p(e.tfinger.x * float(pixelW), (1 - e.tfinger.y) * float(pixelH));
            Touch* t = FindTouch(touches, e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A repeated down event for a finger whose touch is still listed is ignored.
                if (!t) touches.push_back({IdFor(e.tfinger.fingerId), p, Vec2(0), TouchPhase::Began});
            } else if (t) {
                // Adds up over several events: moves from x 100 to 110 and then 125 contribute 10
                // + 15 = 25. The delta must be taken before the position is overwritten.
                t->delta += p - t->position;
                t->position = p;
                if (e.type == SDL_FINGERMOTION) {
                    // A touch that moves in the frame it began stays Began, or the game would miss
                    // its start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                } else if (t->phase == TouchPhase::Began) {
                    // The finger stays in `fingers` until BeginFrame, which needs it to find the
                    // touch.
                    deferredEnds.push_back(e.tfinger.fingerId);  // let the game see the press first
                } else {
                    t->phase = TouchPhase::Ended;
                    const int64_t sdl = e.tfinger.fingerId;
                    std::erase_if(fingers, [sdl](const Finger& f) { return f.sdl == sdl; });
                }
            }
            input.SetTouches(std::move(touches));
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
