/*
 * Turns the pad's sticks and bound controls into the state of one action per call. Look and zoom
 * are rates scaled by frameTime, so they are 0 when it is 0. sightOn decides whether the Cockpit
 * and EngineMode controls feed Zoom or their own actions, so both fields must be current before
 * Read is called.
 */
#include "game/input/GamepadSource.h"

#include "engine/input/Input.h"
#include "game/input/PadBindings.h"

namespace game {
namespace {

ActionState Button(const eng::Input& in, int code) {
    ActionState s;
    s.held = PadBindings::Held(in, code);
    s.pressed = PadBindings::Pressed(in, code);
    s.released = PadBindings::Released(in, code);
    return s;
}

}  // namespace

ActionState GamepadSource::Read(Action a, const eng::Input& in) const {
    const eng::Gamepad& pad = in.Pad();
    ActionState s;
    switch (a) {
        case Action::Throttle:
            s.axis = pad.LeftStick().y;
            break;
        case Action::Steering:
            s.axis = pad.LeftStick().x;
            break;
        case Action::LookX:
            s.axis = pad.RightStick().x * PadBindings::kLookRate * PadBindings::LookSensitivity * frameTime;
            break;
        case Action::LookY:
            s.axis = pad.RightStick().y * PadBindings::kLookRate * PadBindings::LookSensitivity * frameTime *
                     (PadBindings::InvertY ? -1.0f : 1.0f);
            break;
        case Action::Zoom:
            if (sightOn) {
                const float in_ = PadBindings::Held(in, PadBindings::Get(Action::Cockpit)) ? 1.0f : 0.0f;
                const float out = PadBindings::Held(in, PadBindings::Get(Action::EngineMode)) ? 1.0f : 0.0f;
                // Both controls held together cancel out. With one held and a frameTime of 0.25,
                // this is 8 * 0.25 = 2 notches on the mouse axis scale.
                s.axis = (in_ - out) * kZoomNotchesPerSecond * eng::Input::kMouseAxisScale * frameTime;
            }
            break;
        case Action::EngineMode:
        case Action::Cockpit:
            // With the sight on, s keeps its default state, so a control that is zooming does not
            // also trigger its own action.
            if (!sightOn) s = Button(in, PadBindings::Get(a));
            break;
        default:
            s = Button(in, PadBindings::Get(a));
            break;
    }
    return s;
}

}  // namespace game
