#pragma once

#include "engine/core/Ref.h"

namespace eng {
class Input;
}

namespace game {

class TouchControls;

// The player's driving, aiming, zoom, fire and sight controls, read through the named actions of
// PlayerActions. Each query reads either keyboard and mouse (as bound in KeyBindings) or, while
// touch input is in force, the touch layer's values for this frame; the choice is made anew at
// every call and is all or nothing. No state is kept besides the touch source. The player's tank
// reads these through its command record (TankCommands).
class TankInput {
public:
    // The touch-controls component, set when it is created; reads null once it is destroyed.
    static inline eng::Ref<TouchControls> Touch;

    // Touch input is in force: a touch source exists and SettingsData::TouchUI is on.
    static bool TA();

    static float Vertical(const eng::Input& in);    // -1 to 1
    static float Horizontal(const eng::Input& in);  // -1 to 1
    static float LookX(const eng::Input& in);       // this frame's movement, right positive
    static float LookY(const eng::Input& in);       // up positive
    static float Scroll(const eng::Input& in);      // positive zooms in
    // Left mouse button or SettingsData::FireKey (the Fire action's bindings).
    static bool FireHeld(const eng::Input& in);
    static bool FireDown(const eng::Input& in);
    // Right mouse button pressed this frame (the Sight action's bindings).
    static bool SightToggleDown(const eng::Input& in);
};

}  // namespace game
