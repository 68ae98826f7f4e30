#pragma once

#include "engine/core/Component.h"
#include "game/input/ActionSource.h"

namespace game {

// The touch layer's per-frame control values, in the units and signs of the mouse path of
// TankInput. The component registers itself as TankInput's touch source when created; it runs
// before the components that read TankInput, and its one-frame presses are cleared after the
// frame's updates. The on-screen sticks and buttons that fill these values belong to the touch
// screen.
class TouchControls : public eng::Component, public ActionSource {
public:
    float MoveV = 0, MoveH = 0;  // stick deflection, -1 to 1
    float LookX = 0, LookY = 0;  // look-drag this frame, right and up positive
    float ZoomDelta = 0;         // zoom change requested this frame
    bool FireHeld = false;       // fire area touched now
    bool FireDown = false;       // pressed this frame
    bool SightDown = false;      // pressed this frame

    // While touch input is in force these values are the only source of the controls it claims.
    ActionState Read(Action a, const eng::Input& in) const override;
    bool Claims(Action a) const override;

    int ExecutionOrder() const override { return -100; }
    void OnCreate() override;
    void LateUpdate() override;
};

}  // namespace game
