/*
 * Builds command records from the player's input and chooses, per tank, between such a fresh
 * record and the stored one. Only the stored record needs clearing at the end of a frame.
 */
#include "game/tank/TankCommands.h"

#include "engine/input/Input.h"
#include "game/input/PlayerActions.h"
#include "game/input/TankInput.h"

namespace game {

// Leaves aimSet and aimPointSet false, so a player's record aims by lookX and lookY alone.
TankCommand TankCommand::FromPlayer(const eng::Input& in) {
    TankCommand c;
    c.throttle = TankInput::Vertical(in);
    c.steering = TankInput::Horizontal(in);
    c.lookX = TankInput::LookX(in);
    c.lookY = TankInput::LookY(in);
    c.zoom = TankInput::Scroll(in);
    c.fireHeld = TankInput::FireHeld(in);
    c.firePressed = TankInput::FireDown(in);
    c.sightPressed = TankInput::SightToggleDown(in);
    const auto pressed = [&](Action a) { return PlayerActions::Pressed(in, a); };
    c.nextShell = pressed(Action::NextShell);
    c.cockpit = pressed(Action::Cockpit);
    c.turretLock = pressed(Action::TurretLock);
    c.engineMode = pressed(Action::EngineMode);
    c.repairKit = pressed(Action::RepairKit);
    c.medKit = pressed(Action::MedKit);
    c.extinguisher = pressed(Action::Extinguisher);
    c.smokeScreen = pressed(Action::SmokeScreen);
    return c;
}

// Starts from a default record and copies back what lasts. A field added to TankCommand is
// therefore cleared each frame unless it is also copied here.
void TankCommand::EndFrame() {
    TankCommand next;
    next.throttle = throttle;
    next.steering = steering;
    next.fireHeld = fireHeld;
    next.aimSet = aimSet;
    next.aimYaw = aimYaw;
    next.aimElevation = aimElevation;
    next.aimPointSet = aimPointSet;
    next.aimPoint = aimPoint;
    *this = next;
}

TankCommand TankCommands::Read(const eng::Input& in) const {
    return filler == Filler::Player ? TankCommand::FromPlayer(in) : command;
}

// Lets callers pass their component pointer unchecked: null means the player's controls.
TankCommand TankCommands::ReadFor(const TankCommands* commands, const eng::Input& in) {
    return commands ? commands->Read(in) : TankCommand::FromPlayer(in);
}

void TankCommands::LateUpdate() {
    if (filler == Filler::External) command.EndFrame();
}

}  // namespace game
