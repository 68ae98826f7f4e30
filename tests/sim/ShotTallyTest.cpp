// Real shells fired by three tanks, counted per shooter from the scene's shot events: each case
// flies one shell at a target and checks that only its shooter's tally moved, by what the target
// shows afterwards (hit points, modules, crew).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "../game/weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "game/flow/TankRegistry.h"
#include "game/weapons/FlameJet.h"
#include "game/weapons/Projectile.h"
#include "sim/ShotTally.h"

namespace sim {
namespace {

using game::ModState;
using game::ShellType;
using game::Team;
using game::testing::TankFixture;

enum class Who { Me, Ally, Foe };

// What a target shows of the hits it took.
struct Marks {
    float lost = 0;
    int moduleHits = 0;  // each hit steps a module once: Ok 0, Damaged 1, Broken 2
    int modulesBroken = 0;
    int crewOut = 0;
};
Marks MarksOf(const TankFixture& t, float hp) {
    Marks m;
    m.lost = hp - t.health->current;
    for (ModState s : t.modules->st) {
        m.moduleHits += static_cast<int>(s);
        m.modulesBroken += s == ModState::Broken;
    }
    m.crewOut = 3 - t.crew->AliveCount();
    return m;
}

void ExpectCounts(const ShotCounts& got, const ShotCounts& want) {
    EXPECT_EQ(got.shots, want.shots);
    EXPECT_EQ(got.hits, want.hits);
    EXPECT_EQ(got.penetrations, want.penetrations);
    EXPECT_EQ(got.ricochets, want.ricochets);
    EXPECT_EQ(got.nonPenetrations, want.nonPenetrations);
    EXPECT_EQ(got.moduleHits, want.moduleHits);
    EXPECT_EQ(got.modulesBroken, want.modulesBroken);
    EXPECT_EQ(got.crewKnockedOut, want.crewKnockedOut);
    EXPECT_EQ(got.kills, want.kills);
    EXPECT_NEAR(got.damageDealt, want.damageDealt, 1e-3);
    EXPECT_EQ(got.crewLost, want.crewLost);
}

eng::Vec3 Dir(float degreesFromHeadOn) {
    const float a = degreesFromHeadOn * eng::math::kDeg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

class ShotTallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Random::Seed(5);
        // The shooters stand far from every target, so only their shells reach them.
        shooters.emplace(Who::Me, TankFixture::Make(scene(), Team::Player, {-400, 1, -400}, 1000, false, 0, "Me"));
        shooters.emplace(Who::Ally, TankFixture::Make(scene(), Team::Player, {-300, 1, -400}, 1000, false, 0, "Ally"));
        shooters.emplace(Who::Foe, TankFixture::Make(scene(), Team::Enemy, {-200, 1, -400}, 1000, false, 0, "Foe"));
        for (auto& [who, t] : shooters) tallies.emplace(who, std::make_unique<ShotTally>(scene(), *t.root));
    }
    void TearDown() override {
        tallies.clear();
        game::TankRegistry::Clear();
    }

    // A direct shell from `from` along `dir`, resolved by flying.
    void FireDirect(Who who, ShellType shell, eng::Vec3 from, eng::Vec3 dir, float damage) {
        eng::SceneObject* m = scene().Create("Muzzle");
        m->GetTransform().SetPositionAndRotation(from, eng::math::LookRotation(dir));
        game::Projectile::Fire(m->GetTransform(), TeamOf(who), shooters.at(who).root, damage, 180,
                               game::ShellInfo::Tracer(shell), 0, shell);
        sim.StepSeconds(0.3);
    }
    Team TeamOf(Who who) const { return who == Who::Foe ? Team::Enemy : Team::Player; }
    eng::Scene& scene() { return sim.GetScene(); }

    eng::Sim sim{0.02f};
    std::map<Who, TankFixture> shooters;
    std::map<Who, std::unique_ptr<ShotTally>> tallies;
};

TEST_F(ShotTallyTest, EachOutcomeCountsForTheTankThatFired) {
    struct Case {
        const char* name;
        Who shooter;
        ShellType shell;
        bool arc;       // an artillery arc shell dropped on the target's deck
        float angle;    // obliquity of a direct shell at the target's rear face
        bool armour;    // the target wears reactive armour
        float hp;       // the target's hit points; 0 makes it a wreck
        int penetrations, ricochets, nonPenetrations, hits, kills;
        float lost;     // hit points the target loses
        int modules;    // module hits it takes for certain, or -1 when a roll decides
    };
    const Case cases[] = {
        {"AP into the rear penetrates", Who::Me, ShellType::AP, false, 0, false, 1000, 1, 0, 0, 1, 0, 200, -1},
        {"AP at 70 degrees ricochets", Who::Ally, ShellType::AP, false, 70, false, 1000, 0, 1, 0, 1, 0, 0, 0},
        {"APCR at 70 degrees bites", Who::Me, ShellType::APCR, false, 70, false, 1000, 1, 0, 0, 1, 0, 170, -1},
        {"enemy AP stopped by reactive armour", Who::Foe, ShellType::AP, false, 0, true, 1000, 0, 0, 1, 1, 0, 0, 0},
        {"HE strikes and blasts", Who::Me, ShellType::HE, false, 0, false, 1000, 0, 0, 0, 1, 0, 120, -1},
        {"arc shell always hits a module", Who::Ally, ShellType::AP, true, 0, false, 1000, 0, 0, 0, 1, 0, 150, 1},
        {"a kill counts the hit points it had", Who::Me, ShellType::AP, false, 0, false, 120, 1, 0, 0, 1, 1, 120, -1},
        {"a wreck counts for nothing", Who::Foe, ShellType::AP, false, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    std::map<Who, ShotCounts> want;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 40;
        const Team targetSide = c.shooter == Who::Foe ? Team::Player : Team::Enemy;
        TankFixture t = TankFixture::Make(scene(), targetSide, {x, 1, 20}, c.hp > 0 ? c.hp : 500, c.armour);
        if (c.hp <= 0) t.health->current = 0;
        if (c.arc) {
            game::Projectile::FireArc(scene(), {x, 4, 20}, {0, -25, 0}, TeamOf(c.shooter), shooters.at(c.shooter).root,
                                      150, 2, {1, 1, 1, 1});
            sim.StepSeconds(0.5);
        } else {
            // Six metres short of the middle of the rear face (z = 17), along the case's angle.
            const eng::Vec3 at{x, 1, 17};
            FireDirect(c.shooter, c.shell, at - Dir(c.angle) * 6.0f, Dir(c.angle), 200);
        }
        const Marks m = MarksOf(t, std::max(c.hp, 0.0f));
        EXPECT_NEAR(m.lost, c.lost, 1e-3);
        if (c.modules >= 0) {
            EXPECT_EQ(m.moduleHits, c.modules);
        }

        ShotCounts& w = want[c.shooter];
        ++w.shots;
        w.hits += c.hits;
        w.penetrations += c.penetrations;
        w.ricochets += c.ricochets;
        w.nonPenetrations += c.nonPenetrations;
        w.kills += c.kills;
        if (c.hp > 0) {
            w.damageDealt += m.lost;
            w.moduleHits += m.moduleHits;
            w.modulesBroken += m.modulesBroken;
            w.crewKnockedOut += m.crewOut;
        }
        for (Who who : {Who::Me, Who::Ally, Who::Foe}) {
            SCOPED_TRACE(static_cast<int>(who));
            ExpectCounts(tallies.at(who)->Counts(), want[who]);
        }
    }
}

TEST_F(ShotTallyTest, AMantletHitIsANonPenetrationExactlyWhenItStopsTheShell) {
    // The target faces the shooter; the shells meet the gun mantlet, which stops AP at its chance.
    TankFixture t = TankFixture::Make(scene(), Team::Player, {0, 1, 20}, 100000, false, 180);
    ShotCounts want;
    int stopped = 0;
    for (int i = 0; i < 20; ++i) {
        const Marks before = MarksOf(t, 100000);
        FireDirect(Who::Foe, ShellType::AP, {0, 1.45f, 11}, {0, 0, 1}, 50);
        const Marks after = MarksOf(t, 100000);
        const bool through = after.lost > before.lost;
        stopped += !through;
        ++want.shots;
        ++want.hits;
        want.penetrations += through;
        want.nonPenetrations += !through;
        want.damageDealt += after.lost - before.lost;
        want.moduleHits += after.moduleHits - before.moduleHits;
        want.crewKnockedOut += after.crewOut - before.crewOut;
        ExpectCounts(tallies.at(Who::Foe)->Counts(), want);
        // Fresh modules and crew for the next shell (a twice-hit ammunition rack could blow up).
        t.modules->RepairModulesInstant();
        t.crew->HealAll();
    }
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 20);
    ExpectCounts(tallies.at(Who::Me)->Counts(), {});
}

TEST_F(ShotTallyTest, CrewKnockedOutByTheEnemyIsLostToTheTankItSatIn) {
    // The foe puts light shells into the rear of the tallied tank; crew are healed after each so
    // that every shell may knock one out.
    const TankFixture& me = shooters.at(Who::Me);
    const eng::Vec3 rear = me.root->GetTransform().Position() - eng::Vec3{0, 0, 3};
    int lost = 0;
    for (int i = 0; i < 30; ++i) {
        FireDirect(Who::Foe, ShellType::AP, rear - eng::Vec3{0, 0, 6}, {0, 0, 1}, 1);
        lost += 3 - me.crew->AliveCount();
        me.crew->HealAll();
        me.modules->RepairModulesInstant();
    }
    EXPECT_GT(lost, 0);
    EXPECT_EQ(tallies.at(Who::Me)->Counts().crewLost, lost);
    EXPECT_EQ(tallies.at(Who::Foe)->Counts().crewKnockedOut, lost);
    EXPECT_EQ(tallies.at(Who::Foe)->Counts().penetrations, 30);
    EXPECT_EQ(tallies.at(Who::Ally)->Counts().crewLost, 0);
}

TEST_F(ShotTallyTest, EachBurstOfAFlameJetIsAShotAndABurstThatBurnsIsAHit) {
    // A jet from 10 m in front of a target: two bursts, one held for 2.5 s (three bursts by
    // the second), and one short burst turned away from the target, at nothing.
    TankFixture t = TankFixture::Make(scene(), Team::Enemy, {0, 1, 20}, 5000);
    eng::SceneObject* m = scene().Create("Muzzle");
    m->GetTransform().SetPositionAndRotation({0, 1.3f, 10}, eng::math::LookRotation({0, 0, 1}));
    game::FlameJet jet;
    const float dt = sim.FrameTime();
    const auto hold = [&](double seconds, bool firing) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) {
            jet.Run(scene(), &m->GetTransform(), shooters.at(Who::Me).root, Team::Player, 100, 40, firing, dt,
                    scene().GetTime().Now());
            sim.Step();
        }
    };
    hold(2.5, true);
    hold(0.5, false);
    m->GetTransform().SetRotation(eng::math::LookRotation({1, 0, 0}));
    hold(0.3, true);
    hold(0.1, false);
    const ShotCounts& c = tallies.at(Who::Me)->Counts();
    EXPECT_EQ(c.shots, 4);
    EXPECT_EQ(c.hits, 3);
    EXPECT_EQ(c.penetrations, 0);
    EXPECT_NEAR(c.damageDealt, 5000 - t.health->current, 1e-3);
    EXPECT_NEAR(c.damageDealt, 250, 5);
    EXPECT_EQ(tallies.at(Who::Ally)->Counts().shots, 0);
}

}  // namespace
}  // namespace sim
