#include "game/input/TankInput.h"

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/hangar/SettingsData.h"
#include "game/input/TouchControls.h"

namespace game {
namespace {

float ClampAxis(float v) {
    return eng::math::Clamp(v, -1, 1);
}

}  // namespace

bool TankInput::TA() {
    return Touch && SettingsData::TouchUI;
}

float TankInput::Vertical(const eng::Input& in) {
    return ClampAxis(TA() ? Touch->MoveV : in.GetAxis("Vertical"));
}

float TankInput::Horizontal(const eng::Input& in) {
    return ClampAxis(TA() ? Touch->MoveH : in.GetAxis("Horizontal"));
}

float TankInput::LookX(const eng::Input& in) {
    return TA() ? Touch->LookX : in.GetAxis("Mouse X");
}

float TankInput::LookY(const eng::Input& in) {
    return TA() ? Touch->LookY : in.GetAxis("Mouse Y");
}

float TankInput::Scroll(const eng::Input& in) {
    return TA() ? Touch->ZoomDelta : in.GetAxis("Mouse ScrollWheel");
}

bool TankInput::FireHeld(const eng::Input& in) {
    if (TA()) return Touch->FireHeld;
    return in.GetMouseButton(eng::MouseButton::Left) || in.GetKey(SettingsData::FireKey);
}

bool TankInput::FireDown(const eng::Input& in) {
    if (TA()) return Touch->FireDown;
    return in.GetMouseButtonDown(eng::MouseButton::Left) || in.GetKeyDown(SettingsData::FireKey);
}

bool TankInput::SightToggleDown(const eng::Input& in) {
    if (TA()) return Touch->SightDown;
    return in.GetMouseButtonDown(eng::MouseButton::Right);
}

}  // namespace game
