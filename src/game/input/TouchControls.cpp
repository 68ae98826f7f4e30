#include "game/input/TouchControls.h"

#include "game/input/TankInput.h"

namespace game {

void TouchControls::OnCreate() {
    TankInput::Touch = this;
}

void TouchControls::LateUpdate() {
    FireDown = false;
    SightDown = false;
}

}  // namespace game
