#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class Input;
}

namespace game {

// What a tank is told to do this frame: the whole of what the driving, gun and consumable
// components obey. Look and zoom are this frame's changes, in the mouse-axis units of TankInput.
struct TankCommand {
    float throttle = 0;  // -1 full reverse to 1 full ahead
    float steering = 0;  // -1 left to 1 right
    float lookX = 0;     // aim movement this frame, right positive
    float lookY = 0;     // up positive
    float zoom = 0;      // zoom change this frame, positive zooms in
    // An aim given as a direction instead of a movement (an autopilot, a network peer): the
    // turret's world heading and the gun's elevation, degrees. Taken while aimSet is true, on
    // top of lookX/lookY; the turret's own limits and traverse speed still apply.
    bool aimSet = false;
    float aimYaw = 0;
    float aimElevation = 0;
    // The same for the artillery's bird's-eye sight: the ground point its marker goes to, taken
    // while aimPointSet is true; the marker's own limits still apply.
    bool aimPointSet = false;
    eng::Vec3 aimPoint{0};
    bool fireHeld = false;
    bool firePressed = false;   // fire went down this frame (magazine guns and the artillery gun)
    bool sightPressed = false;  // toggle the gun sight
    // One-shot actions, true only in the frame they are asked for.
    bool nextShell = false;
    bool cockpit = false;
    bool turretLock = false;  // lock the turret on the target ahead, or release it
    bool engineMode = false;  // wheel mode or engine mode, on tanks that have one
    bool repairKit = false;
    bool medKit = false;
    bool extinguisher = false;
    bool smokeScreen = false;

    // This frame's command from the player's controls (TankInput and PlayerActions).
    static TankCommand FromPlayer(const eng::Input& in);
    // Ends a frame: clears the movements and every press, keeps throttle, steering, fire held
    // and the aim direction.
    void EndFrame();
};

// The command record of one tank and who fills it.
//
// Player (the default): the record is the player's controls, taken afresh at every Read, so a
// physics step and an update of the same frame see the same input as they would reading the
// devices themselves.
//
// External: another filler writes `command` (the autopilot, the networked tank of a remote
// peer). It writes before the readers run in the frame (an update with a lower execution order
// than the tank's components, or any hook of the previous frame after this component's late
// update); the movements and presses it sets last one frame: this component's late update clears
// them. Throttle, steering, fireHeld and the aim direction stay until the filler changes them.
//
// Readers (TankController, TurretController, ArtilleryController, Consumables) find this
// component on their tank; a tank without one follows the player's controls (ReadFor).
class TankCommands : public eng::Component {
public:
    enum class Filler { Player, External };

    Filler filler = Filler::Player;
    TankCommand command;  // written by an External filler; unused while the player fills

    TankCommand Read(const eng::Input& in) const;
    static TankCommand ReadFor(const TankCommands* commands, const eng::Input& in);

    // Before the tank's own components (execution order 0), so that a late update clearing a
    // press runs before an external filler writing the next one.
    int ExecutionOrder() const override { return -50; }
    void LateUpdate() override;
};

}  // namespace game
