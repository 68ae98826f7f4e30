#pragma once

#include "game/input/ActionSource.h"

namespace game {

// The keyboard and mouse: buttons through the binding table (KeyBindings), Throttle and Steering
// from the driving buttons as -1, 0 or 1, the look axes from the mouse's movement and Zoom from
// its wheel, on the engine's mouse-axis scale. Keeps no state.
class KeyboardMouseSource : public ActionSource {
public:
    ActionState Read(Action a, const eng::Input& in) const override;
};

}  // namespace game
