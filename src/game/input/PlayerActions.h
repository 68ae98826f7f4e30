#pragma once

#include <vector>

#include "game/input/Action.h"
#include "game/input/ActionSource.h"

namespace eng {
class Input;
}

namespace game {

// The player's controls as named actions: the one interface through which the game reads them.
// Every query asks the sources afresh (no state is kept between calls, so the answer is the same
// in a physics step and in an update of the same frame):
//  - while touch input is in force (TankInput::TA), the touch layer is the only source for the
//    actions it claims (driving, aiming, zoom, fire, sight), all or nothing; its other actions
//    (its buttons) are read beside the other sources;
//  - otherwise the last used of the keyboard and mouse (through KeyBindings) and the game
//    controller (GamepadSource, while one is set), by eng::Input::LastDevice; every added source
//    is read together with it: a button is held / pressed / released when it is on any of them,
//    an axis takes the value of largest magnitude.
//
// Plugging in another device: implement ActionSource (ActionSource.h) and AddSource it while it
// exists (RemoveSource before it goes; the caller keeps ownership). A device that should take
// over some actions all or nothing, as the touch layer does, answers Claims() for them and is
// chosen in TakingOver() below; that is also the one place where a "last device used" rule would
// choose between sources.
class PlayerActions {
public:
    static ActionState Read(const eng::Input& in, Action a);
    static bool Held(const eng::Input& in, Action a) { return Read(in, a).held; }
    static bool Pressed(const eng::Input& in, Action a) { return Read(in, a).pressed; }
    static bool Released(const eng::Input& in, Action a) { return Read(in, a).released; }
    static float Axis(const eng::Input& in, Action a) { return Read(in, a).axis; }

    // The game controller's source (GamepadControls sets it while it exists); null for none.
    static void SetGamepad(const ActionSource* source) { gamepad = source; }
    static void AddSource(const ActionSource& source);
    static void RemoveSource(const ActionSource& source);

private:
    // The source that takes over the actions it claims, or null.
    static const ActionSource* TakingOver();
    static inline std::vector<const ActionSource*> added;
    static inline const ActionSource* gamepad = nullptr;
};

}  // namespace game
