/*
 * Turns the named actions into the values that drive and aim the tank. Each query goes to
 * PlayerActions, which calls back into TA to learn whether the touch layer takes over. The two
 * driving axes are limited here; look and zoom are amounts of movement and pass through at
 * whatever size they come.
 */
#include "game/input/TankInput.h"

#include "engine/math/Math.h"
#include "game/hangar/SettingsData.h"
#include "game/input/PlayerActions.h"

namespace game {
namespace {

float ClampAxis(float v) {
    return eng::math::Clamp(v, -1, 1);
}

}  // namespace

bool TankInput::TA() {
    // Once the touch component is destroyed this turns false, even with the setting still on.
    return Touch && SettingsData::TouchUI;
}

float TankInput::Vertical(const eng::Input& in) {
    return ClampAxis(PlayerActions::Axis(in, Action::Throttle));
}

float TankInput::Horizontal(const eng::Input& in) {
    return ClampAxis(PlayerActions::Axis(in, Action::Steering));
}

float TankInput::LookX(const eng::Input& in) {
    return PlayerActions::Axis(in, Action::LookX);
}

float TankInput::LookY(const eng::Input& in) {
    return PlayerActions::Axis(in, Action::LookY);
}

float TankInput::Scroll(const eng::Input& in) {
    return PlayerActions::Axis(in, Action::Zoom);
}

bool TankInput::FireHeld(const eng::Input& in) {
    return PlayerActions::Held(in, Action::Fire);
}

bool TankInput::FireDown(const eng::Input& in) {
    return PlayerActions::Pressed(in, Action::Fire);
}

bool TankInput::SightToggleDown(const eng::Input& in) {
    return PlayerActions::Pressed(in, Action::Sight);
}

}  // namespace game
