// The online bot playing on real ENet over loopback against a server in this process. Each case
// plays half a minute of game time or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ArenaLoop.h"
#include "game/hangar/GarageData.h"
#include "game/net/NetBot.h"
#include "game/tank/TankCommands.h"

namespace game {
namespace {

using namespace arenatest;
using eng::Vec3;

class NetBotWholeBattle : public ::testing::Test {
protected:
    void SetUp() override {
        savedSelected = GarageData::Selected;
        GarageData::Selected = 0;  // a Т-34
        ASSERT_TRUE(arena.Listen());
    }
    void TearDown() override { GarageData::Selected = savedSelected; }

    // What the server's checks made of a bot's play: nothing of it may have been refused.
    void ExpectNothingRefused(const NetTankController& onServer) {
        const auto& d = onServer.DroppedCalls();
        EXPECT_EQ(d.earlyShots, 0);
        EXPECT_EQ(d.farShots, 0);
        EXPECT_EQ(d.badShots, 0);
        EXPECT_EQ(d.liveRespawns, 0);
        EXPECT_EQ(arena.server.net->Counters().refusedPoses, 0u);
        EXPECT_EQ(arena.server.net->Counters().refusedCalls, 0u);
    }

    Arena arena;
    int savedSelected = 0;
};

TEST_F(NetBotWholeBattle, HunterDestroysAStandingTankWithinTheServersRules) {
    ArenaPeer* hunter = arena.Join();
    ArenaPeer* quarry = arena.Join();
    ASSERT_TRUE(hunter && quarry);
    NetBot* bot = NetBot::Install(hunter->Scene(), NetBot::Mode::Hunt);
    // The quarry drives off its spawn point for two seconds and stands there.
    TankCommands* orders = quarry->Own()->Get<TankCommands>();
    orders->filler = TankCommands::Filler::External;
    orders->command.throttle = 1;
    Pump(arena.All(), 120);
    orders->command.throttle = 0;
    NetTankController* shooterOnServer = arena.server.TankOf(1);
    NetTankController* victimOnServer = arena.server.TankOf(2);
    const Vec3 spawn = NetTankController::SpawnPoint(2);

    // A Т-34 takes 13 hits, one per 2 s reload: 26 s of game time at the least.
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return victimOnServer->Deaths() >= 1; }, 60))
        << "shots accepted " << shooterOnServer->DroppedCalls().acceptedShots << ", hit points left "
        << victimOnServer->netHp.Get();
    EXPECT_EQ(bot->Tank(), hunter->Own());
    EXPECT_EQ(shooterOnServer->Kills(), 1);
    EXPECT_EQ(shooterOnServer->Deaths(), 0);
    const int needed = static_cast<int>(std::ceil(victimOnServer->maxHp / shooterOnServer->shotDamage));
    EXPECT_EQ(needed, 13);
    EXPECT_GE(shooterOnServer->DroppedCalls().acceptedShots, needed);
    // Nearly every shot told: it fires only with a clear line to its target.
    EXPECT_LE(shooterOnServer->DroppedCalls().acceptedShots, needed + 2);
    ExpectNothingRefused(*shooterOnServer);
    // The hunter's own client and the quarry's agree on the score.
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return hunter->TankOf(1)->Kills() == 1 && quarry->TankOf(1)->Kills() == 1; }));
    EXPECT_EQ(quarry->Own()->Deaths(), 1);

    // With its target dead it waits for the next one: no shots at a wreck.
    const int shots = shooterOnServer->DroppedCalls().acceptedShots;
    Pump(arena.All(), 60);
    EXPECT_EQ(shooterOnServer->DroppedCalls().acceptedShots, shots);

    // The quarry comes back on its spawn point, far from where it died, and every peer sees it
    // there: the jump is the one the server allows.
    const Vec3 wreck = victimOnServer->GetTransform().Position();
    EXPECT_GT(std::hypot(wreck.x - spawn.x, wreck.z - spawn.z), 5);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return !victimOnServer->IsDeadNet() && !quarry->Own()->IsDeadNet(); }, 10));
    Pump(arena.All(), 30);
    for (ArenaPeer* p : arena.All()) {
        const Vec3 at = p->TankOf(2)->GetTransform().Position();
        EXPECT_LT(std::hypot(at.x - spawn.x, at.z - spawn.z), 1) << "at (" << at.x << ", " << at.z << ")";
    }
    ExpectNothingRefused(*victimOnServer);
}

TEST_F(NetBotWholeBattle, WandererDrivesAboutInsideTheArenaAndFires) {
    ArenaPeer* c = arena.Join();
    ASSERT_TRUE(c);
    NetBot::Install(c->Scene(), NetBot::Mode::Wander);
    NetTankController* onServer = arena.server.TankOf(1);
    const Vec3 spawn = NetTankController::SpawnPoint(1);
    float farthest = 0, edge = 0;
    // 45 s of game time at 60 frames a second.
    for (int i = 0; i < 45 * 60 / 10; ++i) {
        Pump(arena.All(), 10);
        const Vec3 p = onServer->GetTransform().Position();
        farthest = std::max(farthest, std::hypot(p.x - spawn.x, p.z - spawn.z));
        edge = std::max({edge, std::abs(p.x), std::abs(p.z)});
    }
    EXPECT_GT(farthest, 30) << "it should roam, not circle its spawn point";
    EXPECT_LE(edge, NetTankController::ArenaEdge);
    EXPECT_GE(onServer->DroppedCalls().acceptedShots, 2);
    ExpectNothingRefused(*onServer);
    // The turret was swung about, not left ahead.
    EXPECT_NE(onServer->netYaw.Get(), 0.0f);
}

}  // namespace
}  // namespace game
