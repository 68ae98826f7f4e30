#include "game/input/TouchControls.h"

#include "game/input/TankInput.h"

namespace game {

void TouchControls::OnCreate() {
    TankInput::Touch = this;
}

bool TouchControls::Claims(Action a) const {
    // The driving buttons too: while touch is in force the keys do not drive.
    return IsAxis(a) || (a >= Action::DriveForward && a <= Action::TurnRight) || a == Action::Fire ||
           a == Action::Sight;
}

ActionState TouchControls::Read(Action a, const eng::Input&) const {
    ActionState s;
    switch (a) {
        case Action::Throttle:
            s.axis = MoveV;
            break;
        case Action::Steering:
            s.axis = MoveH;
            break;
        case Action::LookX:
            s.axis = LookX;
            break;
        case Action::LookY:
            s.axis = LookY;
            break;
        case Action::Zoom:
            s.axis = ZoomDelta;
            break;
        case Action::Fire:
            s.held = FireHeld;
            s.pressed = FireDown;
            break;
        case Action::Sight:
            s.pressed = SightDown;
            break;
        default:
            break;
    }
    return s;
}

void TouchControls::LateUpdate() {
    FireDown = false;
    SightDown = false;
}

}  // namespace game
