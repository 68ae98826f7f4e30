#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TankFixture.h"
#include "engine/app/Sim.h"
#include "game/flow/TankRegistry.h"
#include "game/weapons/AreaDamage.h"

namespace game {
namespace {

using testing::TankFixture;

// What sets a blast off; it carries nothing.
struct BlastSource : eng::Component {};

class AreaDamageTest : public ::testing::Test {
protected:
    void TearDown() override { TankRegistry::Clear(); }
    eng::Scene& scene() { return sim.GetScene(); }
    // The blast's source: the walk stops when it goes.
    eng::Component& Source() {
        if (!source) source = scene().Create("Blast")->Add<BlastSource>();
        return *source;
    }
    // Hits on each tank's name for a blast at the origin with radius 10.
    std::map<std::string, int> Hits(const AreaDamage::Rules& rules) {
        std::map<std::string, int> hits;
        AreaDamage(scene(), {0, 0, 0}, 10, Source()).Apply(rules, [&](Health& h, eng::Collider&, float) {
            ++hits[h.Object().Name()];
        });
        return hits;
    }
    eng::Sim sim{0.02f};
    eng::Ref<BlastSource> source;
};

TEST_F(AreaDamageTest, WhoIsHitAndHowOften) {
    TankFixture::Make(scene(), Team::Player, {0, 0, 3}, 100, false, 0, "Ally");
    TankFixture enemy = TankFixture::Make(scene(), Team::Enemy, {3, 0, 0}, 100, false, 0, "Enemy");
    TankFixture dead = TankFixture::Make(scene(), Team::Enemy, {-3, 0, 0}, 100, false, 0, "Dead");
    TankFixture::Make(scene(), Team::Enemy, {40, 0, 0}, 100, false, 0, "Far");
    dead.health->TakeDamage(500);

    using Rules = AreaDamage::Rules;
    using Counts = std::map<std::string, int>;
    // Each fixture tank has three colliders (hull and two tracks) inside the radius.
    EXPECT_EQ(Hits(Rules()), (Counts{{"Ally", 1}, {"Enemy", 1}}));
    EXPECT_EQ(Hits(Rules().PerCollider()), (Counts{{"Ally", 3}, {"Enemy", 3}}));
    EXPECT_EQ(Hits(Rules::Sparing(Team::Player)), (Counts{{"Enemy", 1}}));
    EXPECT_EQ(Hits(Rules::Sparing(Team::Player).AlsoDead()), (Counts{{"Dead", 1}, {"Enemy", 1}}));
    EXPECT_EQ(Hits(Rules().Skipping(enemy.health)), (Counts{{"Ally", 1}}));

    float distance = -1;
    AreaDamage(scene(), {0, 0, 0}, 10, Source())
        .Apply(Rules::Sparing(Team::Player), [&](Health&, eng::Collider&, float d) { distance = d; });
    EXPECT_FLOAT_EQ(distance, 3) << "to the holder's position";
}

TEST_F(AreaDamageTest, AHolderDyingMidWalkTakesOthersWithItSafely) {
    TankFixture a = TankFixture::Make(scene(), Team::Enemy, {2, 0, 0}, 10, false, 0, "A");
    TankFixture b = TankFixture::Make(scene(), Team::Enemy, {-2, 0, 0}, 10, false, 0, "B");
    TankFixture c = TankFixture::Make(scene(), Team::Enemy, {0, 0, 2}, 10, false, 0, "C");
    // Whichever dies first destroys the others at once, objects and colliders.
    std::vector<eng::Ref<eng::SceneObject>> all{a.root, b.root, c.root};
    int died = 0;
    for (Health* h : {a.health, b.health, c.health})
        h->AddDied([&](Health& self) {
            ++died;
            for (auto& o : all)
                if (o && o.Get() != &self.Object()) scene().DestroyNow(o.Get());
        });
    int hits = 0;
    AreaDamage(scene(), {0, 0, 0}, 10, Source())
        .Apply(AreaDamage::Rules().PerCollider(), [&](Health& h, eng::Collider&, float) {
            ++hits;
            h.TakeDamage(50);
        });
    EXPECT_EQ(hits, 1) << "no one is touched after it went";
    EXPECT_EQ(died, 1);

    // The source going in the middle (the battle cleared by a kill) ends the walk.
    TankFixture d = TankFixture::Make(scene(), Team::Enemy, {2, 0, 0}, 10, false, 0, "D");
    TankFixture e = TankFixture::Make(scene(), Team::Enemy, {-2, 0, 0}, 10, false, 0, "E");
    hits = 0;
    AreaDamage(scene(), {0, 0, 0}, 10, Source())
        .Apply(AreaDamage::Rules(), [&](Health&, eng::Collider&, float) {
            ++hits;
            scene().DestroyNow(&Source().Object());
        });
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(d.health->current + e.health->current, 20);
}

}  // namespace
}  // namespace game
