#pragma once

#include "game/input/ActionSource.h"

namespace game {

// The game controller as a source of the player's actions: the left stick drives (Throttle and
// Steering), the right stick aims (LookX, LookY: a turn rate, so this frame's movement is the
// deflection times PadBindings::kLookRate, the sensitivity and the frame time), and the buttons
// and triggers follow PadBindings. While the gun sight is on, the EngineMode and Cockpit
// controls zoom out and in (at kZoomRate) and do not act as themselves.
//
// GamepadControls owns the one instance and tells it the frame time and whether the sight is on.
class GamepadSource : public ActionSource {
public:
    // Zoom while a zoom control is held: wheel notches per second, on the wheel's axis scale.
    static constexpr float kZoomNotchesPerSecond = 8;

    float frameTime = 0;  // seconds of this frame (scaled: no aiming while paused)
    bool sightOn = false;

    ActionState Read(Action a, const eng::Input& in) const override;
};

}  // namespace game
