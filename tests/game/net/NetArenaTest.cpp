// The online arena on real ENet over loopback: one server and its clients in this process.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArenaLoop.h"
#include "engine/render/MeshRenderer.h"
#include "game/hangar/GarageData.h"
#include "game/net/NetScoreboard.h"
#include "game/net/OwnerNetworkTransform.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using namespace arenatest;
using eng::Vec3;

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NetArena : public ::testing::Test {
protected:
    void SetUp() override {
        savedName = GarageData::PlayerName;
        savedSelected = GarageData::Selected;
        GarageData::Selected = 0;  // a Т-34
        ASSERT_TRUE(arena.Listen());
    }
    void TearDown() override {
        GarageData::PlayerName = savedName;
        GarageData::Selected = savedSelected;
    }
    // The server's copy of a client's tank, and that client's own.
    NetTankController* OnServer(eng::ClientId id) { return arena.server.TankOf(id); }

    Arena arena;
    std::string savedName;
    int savedSelected = 0;
};

TEST(NetArenaRules, SpawnPointsByClientId) {
    struct Case {
        uint32_t id;
        float x, z;
    } cases[] = {{1, -6, 10}, {2, -2, -10}, {3, 2, 10}, {6, -10, -10}, {7, -6, 10}};
    for (const Case& c : cases) {
        const Vec3 p = NetTankController::SpawnPoint(c.id);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.id;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.id;
        EXPECT_NEAR(p.y, MapBuilder::Height(c.x, c.z) + 0.5f, 1e-4f) << c.id;
    }
}

TEST(NetArenaRules, NamesAreCleanedAndCut) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Вася", "Вася"},
        {std::string(30, 'a'), std::string(24, 'a')},
        {"Ёжик\tв\x01 тумане\n", "Ёжикв тумане"},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"},  // cut by letters, not bytes
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NetTankController::CleanName(c.in), c.out) << c.in;
}

TEST(NetArenaRules, ScoreboardOrderAndRows) {
    EXPECT_EQ(NetScoreboard::Row("Вася", 3, 12), "Вася                          3       12");
    EXPECT_EQ(NetScoreboard::Row("", 0, 0).substr(0, 3), "…");
    // A name past 24 characters is not cut here: it pushes its numbers to the right.
    EXPECT_EQ(NetScoreboard::Row(std::string(26, 'x'), 1, 2), std::string(26, 'x') + "      1        2");
}

TEST_F(NetArena, TanksSpawnOnTheirPointsWithTeamsAndT34Numbers) {
    ArenaPeer* a = arena.Join();
    ASSERT_TRUE(a);
    ArenaPeer* b = arena.Join();
    ASSERT_TRUE(b);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] {
        return Flat(a->TankOf(2)->GetTransform().Position(), NetTankController::SpawnPoint(2)) < 0.05f;
    }));
    for (ArenaPeer* p : arena.All()) {
        NetTankController* one = p->TankOf(1);
        NetTankController* two = p->TankOf(2);
        ASSERT_TRUE(one && two);
        EXPECT_FALSE(one->TeamA());
        EXPECT_TRUE(two->TeamA());
        EXPECT_LT(Flat(one->GetTransform().Position(), Vec3(-6, 0, 10)), 0.05f);
        EXPECT_LT(Flat(two->GetTransform().Position(), Vec3(-2, 0, -10)), 0.05f);
        // A Т-34 online.
        EXPECT_FLOAT_EQ(one->shotDamage, 157.5f);
        EXPECT_FLOAT_EQ(one->maxHp, 2000);
        EXPECT_NEAR(one->moveSpeed, 55 / 3.6f * 0.6f, 1e-4f);
        EXPECT_FLOAT_EQ(one->fireCooldown, 2);
        EXPECT_FLOAT_EQ(one->netHp.Get(), 2000);
    }
    EXPECT_EQ(std::ceil(2000 / 157.5f), 13);
}

TEST_F(NetArena, ShotsKillOnceAndTheDeadRespawnAfterTheDelay) {
    ArenaPeer* a = arena.Join();
    ArenaPeer* b = arena.Join();
    ASSERT_TRUE(a && b);
    NetTankController* shooter = a->Own();
    NetTankController* victim = OnServer(2);
    // A real shot, aimed from the muzzle at the other tank's hull, hits it.
    Pump(arena.All(), 5);
    const Vec3 from = shooter->muzzle->GetTransform().Position();
    const Vec3 at = a->TankOf(2)->GetTransform().Position() + Vec3(0, 0.3f, 0);
    ASSERT_TRUE(shooter->RequestFire(from, at - from));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return b->Own()->netHp.Get() < 2000; }));
    EXPECT_FLOAT_EQ(victim->netHp.Get(), 2000 - 157.5f);
    EXPECT_TRUE(a->Scene().FindObject("Tracer") || b->Scene().FindObject("Tracer"));

    // Twelve more hits destroy a Т-34: one death, one kill; hits on the wreck count nothing.
    for (int i = 0; i < 12; ++i) victim->ServerApplyDamage(157.5f, OnServer(1));
    EXPECT_FLOAT_EQ(victim->netHp.Get(), 0);
    for (int i = 0; i < 3; ++i) victim->ServerApplyDamage(157.5f, OnServer(1));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return a->TankOf(2)->IsDeadNet() && b->Own()->IsDeadNet(); }));
    for (ArenaPeer* p : arena.All()) {
        EXPECT_EQ(p->TankOf(2)->Deaths(), 1);
        EXPECT_EQ(p->TankOf(1)->Kills(), 1);
        EXPECT_EQ(p->TankOf(1)->Deaths(), 0);
        EXPECT_EQ(p->TankOf(2)->Kills(), 0);
    }
    for (eng::MeshRenderer* r : a->TankOf(2)->Object().GetAllInChildren<eng::MeshRenderer>(true))
        EXPECT_FALSE(r->Enabled());

    // Asking at once is a free heal: refused. The owner asks by itself after the delay.
    ASSERT_TRUE(b->Own()->RequestRespawn());
    Pump(arena.All(), 10);
    EXPECT_EQ(victim->DroppedCalls().liveRespawns, 1);
    EXPECT_FLOAT_EQ(victim->netHp.Get(), 0);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return !a->TankOf(2)->IsDeadNet() && !b->Own()->IsDeadNet(); }, 10));
    EXPECT_FLOAT_EQ(victim->netHp.Get(), 2000);
    EXPECT_LT(Flat(victim->GetTransform().Position(), NetTankController::SpawnPoint(2)), 0.5f);
}

TEST_F(NetArena, ServerDropsShotsItShouldNotTrust) {
    ArenaPeer* a = arena.Join();
    ArenaPeer* b = arena.Join();
    ASSERT_TRUE(a && b);
    Pump(arena.All(), 5);
    NetTankController* mine = a->Own();
    NetTankController* onServer = OnServer(1);
    const Vec3 m = mine->muzzle->GetTransform().Position();
    const Vec3 up(0, 1, 0);  // into the sky: no hit, only tracers
    const uint64_t refusedBefore = arena.server.net->Counters().refusedCalls;

    ASSERT_TRUE(mine->RequestFire(m, up));
    ASSERT_TRUE(mine->RequestFire(m, up));  // well inside the 2 s reload
    ASSERT_TRUE(mine->RequestFire(m + Vec3(30, 0, 0), up));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(mine->RequestFire(m, Vec3(nan, 0, 1)));
    ASSERT_TRUE(mine->RequestFire(m, Vec3(0, 0, 0)));
    // Client 2 firing client 1's gun: refused by the networking layer.
    b->TankOf(1)->RequestFire(m, up);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] {
        const auto& d = onServer->DroppedCalls();
        return d.earlyShots == 2 && d.badShots == 2 && arena.server.net->Counters().refusedCalls > refusedBefore;
    }));
    EXPECT_EQ(onServer->DroppedCalls().farShots, 0);  // the far one was early too: dropped for that

    // After the reload, a shot from 30 m off the muzzle is still refused; from the muzzle it goes.
    Pump(arena.All(), 125);
    ASSERT_TRUE(mine->RequestFire(m + Vec3(30, 0, 0), up));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return onServer->DroppedCalls().farShots == 1; }));
    ASSERT_TRUE(mine->RequestFire(mine->muzzle->GetTransform().Position(), up));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return onServer->DroppedCalls().acceptedShots == 2; }));
    EXPECT_EQ(onServer->DroppedCalls().farShots, 1);
    EXPECT_EQ(onServer->DroppedCalls().earlyShots, 2);
}

TEST_F(NetArena, ServerRefusesTeleportsAndCorrectsTheOwner) {
    ArenaPeer* a = arena.Join();
    ASSERT_TRUE(a);
    NetTankController* mine = a->Own();
    NetTankController* onServer = OnServer(1);
    Pump(arena.All(), 10);
    const Vec3 spawn = NetTankController::SpawnPoint(1);
    // A jump of 40 m in one frame: not relayed, and the owner is put back.
    const uint64_t refused = arena.server.net->Counters().refusedPoses;
    mine->GetTransform().SetPosition(spawn + Vec3(40, 0, 0));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return arena.server.net->Counters().refusedPoses > refused; }));
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return Flat(mine->GetTransform().Position(), spawn) < 1; }));
    EXPECT_LT(Flat(onServer->GetTransform().Position(), spawn), 1);

    // Outside the arena is refused even in small steps.
    eng::NetPose last{Vec3(83.4f, 0, 0), eng::Quat()}, past{Vec3(85, 0, 0), eng::Quat()};
    EXPECT_FALSE(onServer->CheckPose(last, past, 1));
    EXPECT_TRUE(onServer->CheckPose(last, {Vec3(83.5f, 0, 0), eng::Quat()}, 0.05f));
    EXPECT_FALSE(onServer->CheckPose(last, {Vec3(83.4f, std::numeric_limits<float>::infinity(), 0), eng::Quat()}, 1));
    // Driving at top speed passes, 20 % faster does not.
    const float v = onServer->moveSpeed;
    EXPECT_TRUE(onServer->CheckPose({Vec3(0), eng::Quat()}, {Vec3(0, 0, v), eng::Quat()}, 1));
    EXPECT_FALSE(onServer->CheckPose({Vec3(0), eng::Quat()}, {Vec3(0, 0, v * 1.2f), eng::Quat()}, 1));
    // Late and bunched (a stall, a lost pose between): the time waited pays for the distance.
    const Vec3 at = onServer->GetTransform().Position();
    EXPECT_TRUE(onServer->CheckPose({at, eng::Quat()}, {at + Vec3(0.3f * v, 0, 0), eng::Quat()}, 0.4f));
    EXPECT_TRUE(onServer->CheckPose({at, eng::Quat()}, {at + Vec3(0.1f * v, 0, 0), eng::Quat()}, 0));
    // A flood of small steps does not add up to more than top speed: about 2 s of driving sent
    // within 0.2 s is mostly refused.
    int passed = 0;
    for (int i = 0; i < 40; ++i)
        passed += onServer->CheckPose({at, eng::Quat()}, {at + Vec3(0.05f * v, 0, 0), eng::Quat()}, 0.005f);
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 40 * 3 / 4);
    // The one jump allowed: a dead tank back to its own spawn point.
    EXPECT_FALSE(onServer->CheckPose({Vec3(50, 0, 50), eng::Quat()}, {spawn, eng::Quat()}, 0.05f));
    onServer->ServerApplyDamage(5000, nullptr);
    EXPECT_TRUE(onServer->CheckPose({Vec3(50, 0, 50), eng::Quat()}, {spawn, eng::Quat()}, 0.05f));
    EXPECT_FALSE(onServer->CheckPose({Vec3(50, 0, 50), eng::Quat()}, {Vec3(0, 0, 0), eng::Quat()}, 0.05f));
    // The owner asks to respawn by itself; its call may reach the server before its pose at the
    // spawn point does: for a moment after the heal the jump still passes, then no more.
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return !onServer->IsDeadNet(); }, 10));
    EXPECT_TRUE(onServer->CheckPose({Vec3(50, 0, 50), eng::Quat()}, {spawn, eng::Quat()}, 0.05f));
    Pump(arena.All(), 90);  // 1.5 s
    EXPECT_FALSE(onServer->CheckPose({Vec3(50, 0, 50), eng::Quat()}, {spawn, eng::Quat()}, 0.05f));
}

TEST_F(NetArena, DrivingStopsAtTheArenaEdge) {
    ArenaPeer* a = arena.Join();
    ASSERT_TRUE(a);
    NetTankController* mine = a->Own();
    OnServer(1)->Get<OwnerNetworkTransform>()->poseCheck = nullptr;  // place it by hand
    auto* cmd = mine->Get<TankCommands>();
    cmd->filler = TankCommands::Filler::External;
    mine->GetTransform().SetPosition(Vec3(-6, MapBuilder::Height(-6, 82) + 0.5f, 82));
    cmd->command.throttle = 1;
    Pump({a}, 120);
    EXPECT_FLOAT_EQ(mine->GetTransform().Position().z, 83.5f);
    EXPECT_NEAR(mine->GetTransform().Position().x, -6, 0.01f);
}

TEST_F(NetArena, NamesReachEveryoneCutAndLateJoinersToo) {
    GarageData::PlayerName = "Командир_с_очень_длинным_именем";  // 31 letters
    ArenaPeer* a = arena.Join();
    ASSERT_TRUE(a);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] { return !OnServer(1)->displayName.empty(); }));
    GarageData::PlayerName = "";
    ArenaPeer* b = arena.Join();
    ASSERT_TRUE(b);
    ASSERT_TRUE(PumpUntil(arena.All(), [&] {
        return b->TankOf(1)->displayName.size() > 0 && a->TankOf(2)->displayName.size() > 0;
    }));
    EXPECT_EQ(b->TankOf(1)->PlayerName(), "Командир_с_очень_длинным");  // the late joiner has it too
    EXPECT_EQ(a->TankOf(1)->PlayerName(), "Командир_с_очень_длинным");
    EXPECT_EQ(a->TankOf(2)->PlayerName(), "Игрок 2");
}

}  // namespace
}  // namespace game
