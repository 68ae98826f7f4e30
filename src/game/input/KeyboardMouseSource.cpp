/*
 * Answers each query from the engine's input state and the current bindings, so a rebinding takes
 * effect at the next Read. The driving axes are built from the held flags of button actions, while
 * look and zoom come from the engine's named axes. The remaining actions go through ReadButton.
 */
#include "game/input/KeyboardMouseSource.h"

#include "engine/input/Input.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

// Merges both slots with OR. Letting go of one bound key while the other stays down therefore
// gives released and held in the same frame.
ActionState ReadButton(Action a, const eng::Input& in) {
    ActionState s;
    for (int slot = 0; slot < KeyBindings::kSlots; ++slot) {
        const int code = KeyBindings::Get(a, slot);
        if (code == KeyBindings::kNone) continue;
        if (KeyBindings::IsMouse(code)) {
            const eng::MouseButton b = KeyBindings::MouseOf(code);
            s.held |= in.GetMouseButton(b);
            s.pressed |= in.GetMouseButtonDown(b);
            s.released |= in.GetMouseButtonUp(b);
        } else {
            s.held |= in.GetKey(code);
            s.pressed |= in.GetKeyDown(code);
            s.released |= in.GetKeyUp(code);
        }
    }
    return s;
}

// Opposite buttons held together give 1 - 1 = 0, and both slots of one action held together still
// count once.
float ButtonAxis(Action positive, Action negative, const eng::Input& in) {
    float v = 0;
    if (ReadButton(positive, in).held) v += 1;
    if (ReadButton(negative, in).held) v -= 1;
    return v;
}

}  // namespace

ActionState KeyboardMouseSource::Read(Action a, const eng::Input& in) const {
    ActionState s;
    switch (a) {
        case Action::Throttle:
            s.axis = ButtonAxis(Action::DriveForward, Action::DriveBack, in);
            break;
        case Action::Steering:
            s.axis = ButtonAxis(Action::TurnRight, Action::TurnLeft, in);
            break;
        case Action::LookX:
            s.axis = in.GetAxis("Mouse X");
            break;
        case Action::LookY:
            s.axis = in.GetAxis("Mouse Y");
            break;
        case Action::Zoom:
            s.axis = in.GetAxis("Mouse ScrollWheel");
            break;
        default:
            s = ReadButton(a, in);
            break;
    }
    return s;
}

}  // namespace game
