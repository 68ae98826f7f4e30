/*
 * Answers a query in layers: the touch layer may settle it alone, otherwise the pad or the
 * keyboard and mouse give a base state that the other sources are merged into. The sources are
 * held as borrowed pointers, so each must outlive its place here.
 */
#include "game/input/PlayerActions.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "game/input/KeyboardMouseSource.h"
#include "game/input/TankInput.h"
#include "game/input/TouchControls.h"

namespace game {
namespace {

const KeyboardMouseSource keyboardMouse{};

void Merge(ActionState& into, const ActionState& s) {
    into.held |= s.held;
    into.pressed |= s.pressed;
    into.released |= s.released;
    // Opposite inputs do not cancel: 0.4 merged with -0.9 gives -0.9. At equal magnitude the
    // earlier source keeps its value.
    if (std::abs(s.axis) > std::abs(into.axis)) into.axis = s.axis;
}

}  // namespace

const ActionSource* PlayerActions::TakingOver() {
    return TankInput::TA() ? TankInput::Touch.Get() : nullptr;
}

ActionState PlayerActions::Read(const eng::Input& in, Action a) {
    const ActionSource* over = TakingOver();
    if (over && over->Claims(a)) return over->Read(a, in);
    const bool padLast = gamepad && in.LastDevice() == eng::InputDevice::Gamepad;
    ActionState s = padLast ? gamepad->Read(a, in) : keyboardMouse.Read(a, in);
    // The rest of its actions (the touch layer's buttons) count beside the keys.
    if (over) Merge(s, over->Read(a, in));
    for (const ActionSource* source : added) Merge(s, source->Read(a, in));
    return s;
}

void PlayerActions::AddSource(const ActionSource& source) {
    // Sources are compared by address, so adding one twice stores it once and a single
    // RemoveSource takes it out.
    if (std::find(added.begin(), added.end(), &source) == added.end()) added.push_back(&source);
}

void PlayerActions::RemoveSource(const ActionSource& source) {
    added.erase(std::remove(added.begin(), added.end(), &source), added.end());
}

}  // namespace game
