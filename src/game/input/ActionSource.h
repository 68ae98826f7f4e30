#pragma once

#include "game/input/Action.h"

namespace eng {
class Input;
}

namespace game {

// One device's view of the player's actions. The keyboard and mouse are one source; the touch
// layer and a game controller are others. Sources keep their own per-frame state (or read it
// from the engine's input state) and are read, never pushed to: PlayerActions asks each one at
// every query.
class ActionSource {
public:
    virtual ~ActionSource() = default;

    // This frame's state of `a` from this source; an action the device has no control for reads
    // as the default (all false, 0).
    virtual ActionState Read(Action a, const eng::Input& in) const = 0;

    // A source in force that claims an action is the only source read for it (the touch layer
    // takes the driving, aiming, zoom, fire and sight controls all or nothing).
    virtual bool Claims(Action) const { return false; }
};

}  // namespace game
