/*
 * Drives a player's tank through its TankCommands record instead of the keyboard, then gives
 * control back. While the filler is External, the test writes throttle, engine mode and aim into
 * the record, and the drive and turret follow them as the sim steps. The throttle stays until
 * rewritten, while the engine mode request is cleared once used.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DriveWorld.h"
#include "game/tank/TankCommands.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

using eng::Vec3;
using testing::DriveWorld;

// A player's tank handed to an outside filler: it obeys the record, not the keys.
TEST(TankCommands, ExternalFillerDrivesAimsAndTriggersOnce) {
    // This tank has engine modes, so engineMode can switch MegaMode.
    DriveWorld w(TankStats::IS_1);
    auto* commands = w.rig.root->Get<TankCommands>();
    ASSERT_NE(commands, nullptr);
    commands->filler = TankCommands::Filler::External;
    const Vec3 start = w.Pos();
    w.Hold({'w'}, 1);
    EXPECT_NEAR(eng::math::Distance(w.Pos(), start), 0, 0.05f) << "the keys no longer drive";

    commands->command.throttle = 1;
    commands->command.engineMode = true;
    w.sim.Step();
    EXPECT_TRUE(w.drive->MegaMode());
    EXPECT_FALSE(commands->command.engineMode) << "a one-shot lasts one frame";
    w.sim.StepSeconds(2);
    EXPECT_TRUE(w.drive->MegaMode()) << "and toggled only once";
    EXPECT_EQ(commands->command.throttle, 1) << "throttle stays until the filler changes it";
    EXPECT_GT(w.Pos().z - start.z, 1);

    auto* gun = w.rig.root->Get<TurretController>();
    ASSERT_NE(gun, nullptr);
    // The throttle has to be cleared by hand, or the tank would keep driving while the turret is
    // checked.
    commands->command.throttle = 0;
    commands->command.aimSet = true;
    commands->command.aimYaw = 90;
    commands->command.aimElevation = 5;
    w.sim.StepSeconds(6);
    const Vec3 f = gun->turret->GetTransform().Forward();
    EXPECT_NEAR(eng::math::Heading(f.x, f.z), 90, 1);
    EXPECT_NEAR(gun->gunElevation, 5, 0.01f);

    // Back to the player: the keys drive again (reverse, from the coasting left over).
    commands->filler = TankCommands::Filler::Player;
    w.sim.PressKey('s');
    w.sim.StepSeconds(8);
    EXPECT_LT(w.drive->CurrentSpeed(), -0.5f);
}

}  // namespace
}  // namespace game
