// The online arena's damage numbers, on real ENet over loopback: a client sees the numbers of the
// hits its own tank deals, from the hit points and tracers the server sends, and no others.
#include <gtest/gtest.h>

#include <vector>

#include "ArenaLoop.h"
#include "game/hangar/GarageData.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/DamagePopup.h"
#include "game/net/NetHitNumbers.h"

namespace game {
namespace {

using namespace arenatest;
using eng::Vec3;

std::vector<DamagePopup*> Numbers(ArenaPeer& p) {
    return p.Scene().FindAll<DamagePopup>();
}

class NetHitNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSelected = GarageData::Selected;
        GarageData::Selected = 0;  // a Т-34: 157.5 a hit
        ASSERT_TRUE(arena.Listen());
    }
    void TearDown() override { GarageData::Selected = savedSelected; }
    // `from`'s own tank fires from its muzzle at the hull of client `target`'s tank.
    void FireAt(ArenaPeer& from, eng::ClientId target) {
        NetTankController* own = from.Own();
        const Vec3 m = own->muzzle->GetTransform().Position();
        const Vec3 at = from.TankOf(target)->GetTransform().Position() + Vec3(0, 0.3f, 0);
        ASSERT_TRUE(own->RequestFire(m, at - m));
    }
    // Frames until every client has seen client `id`'s hit points at `hp`.
    bool SeenEverywhere(eng::ClientId id, float hp) {
        return PumpUntil(arena.All(), [&] {
            for (auto& c : arena.clients)
                if (c->TankOf(id)->netHp.Get() != hp) return false;
            return true;
        });
    }

    Arena arena;
    int savedSelected = 0;
};

TEST_F(NetHitNumbersTest, OnlyTheShootersOwnHitsShowTheirDamage) {
    ArenaPeer* a = arena.Join();
    ArenaPeer* b = arena.Join();
    ArenaPeer* c = arena.Join();
    ASSERT_TRUE(a && b && c);
    Pump(arena.All(), 5);

    // a hits b: a shows 158 (157.5, rounded as in battle) over b, in the colour of a hit dealt.
    FireAt(*a, 2);
    ASSERT_TRUE(SeenEverywhere(2, 2000 - 157.5f));
    Pump(arena.All(), 3);
    ASSERT_EQ(Numbers(*a).size(), 1u);
    const DamagePopup* shown = Numbers(*a)[0];
    EXPECT_EQ(shown->amount, 158);
    EXPECT_EQ(shown->color, DamageNumbers::kEnemySide);
    EXPECT_LT(eng::math::Distance(shown->startWorld, a->TankOf(2)->GetTransform().Position() + Vec3(0, 2, 0)),
              1.0f);
    EXPECT_TRUE(Numbers(*b).empty()) << "the tank hit is not the one that dealt it";
    EXPECT_TRUE(Numbers(*c).empty()) << "nor is a third player";

    // After the reload, c hits b with the same gun while a fires into the sky: only c shows it.
    Pump(arena.All(), 125);
    EXPECT_TRUE(Numbers(*a).empty()) << "a number lives a second";
    FireAt(*c, 2);
    a->Own()->RequestFire(a->Own()->muzzle->GetTransform().Position(), Vec3(0, 1, 0));
    ASSERT_TRUE(SeenEverywhere(2, 2000 - 2 * 157.5f));
    ASSERT_TRUE(
        PumpUntil(arena.All(), [&] { return arena.server.TankOf(1)->DroppedCalls().acceptedShots == 2; }));
    Pump(arena.All(), 3);
    EXPECT_EQ(Numbers(*c).size(), 1u);
    EXPECT_TRUE(Numbers(*a).empty()) << "a's tracer went nowhere near b";

    // Damage a did not deal (the server's own) shows nothing on a.
    NetTankController* victim = arena.server.TankOf(2);
    victim->ServerApplyDamage(2000 - 2 * 157.5f - 100, arena.server.TankOf(3));
    ASSERT_TRUE(SeenEverywhere(2, 100));
    Pump(arena.All(), 3);
    EXPECT_TRUE(Numbers(*a).empty());

    // a's hit that destroys b shows what it took: the last 100.
    Pump(arena.All(), 125);  // a's reload
    FireAt(*a, 2);
    ASSERT_TRUE(SeenEverywhere(2, 0));
    Pump(arena.All(), 3);
    ASSERT_EQ(Numbers(*a).size(), 1u);
    EXPECT_EQ(Numbers(*a)[0]->amount, 100);
    EXPECT_TRUE(Numbers(*b).empty());
}

}  // namespace
}  // namespace game
