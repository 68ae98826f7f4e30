/*
 * Checks what a shell does on impact, first by calling DirectHit and ExplodeArc by hand on shells
 * that have not flown, then by firing through the physics world and stepping the simulation. The
 * hits made by hand fix point, normal and path, so ricochet, armour, splash and module rules can
 * be compared with worked-out numbers; the flight tests add the sweep, ownership and scenery. A
 * fixed random seed keeps the chance-based results the same from run to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/TankRegistry.h"
#include "game/hud/DamagePopup.h"
#include "game/weapons/Barrel.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Destructible.h"
#include "game/weapons/Projectile.h"

namespace game {
namespace {

using testing::TankFixture;

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::Seed(77); }
    // The registry is static and outlives this fixture's scene, so one test's tanks must not be
    // left in it for the next.
    void TearDown() override { TankRegistry::Clear(); }

    // A muzzle object at `pos` looking along `dir`.
    eng::Transform& Muzzle(eng::Vec3 pos, eng::Vec3 dir = {0, 0, 1}) {
        eng::SceneObject* m = scene().Create("Muzzle");
        m->GetTransform().SetPositionAndRotation(pos, eng::math::LookRotation(dir));
        return m->GetTransform();
    }
    // A shell far away from everything, to resolve hits by hand.
    Projectile* Shell(ShellType type, float damage = 200, Team team = Team::Player) {
        // The tests pass the hit in before any step runs, so the speed of 180 and the muzzle's
        // place do not matter there. With the default damage of 200 they expect 200 from AP, 170
        // (x 0.85) from APCR and 120 (x 0.6) from HE.
        return Projectile::Fire(Muzzle({0, 50, -200}), team, nullptr, damage, 180, ShellInfo::Tracer(type), 0,
                                type);
    }
    std::vector<std::string> Words() {
        std::vector<std::string> out;
        for (DamagePopup* p : scene().FindAll<DamagePopup>())
            if (!p->text.empty()) out.push_back(p->text);
        return out;
    }
    eng::Scene& scene() { return sim.GetScene(); }
    eng::Sim sim{0.02f};
};

// At 70 degrees this is (0.94, 0, 0.34); against the normal (0, 0, -1) the dot product is -0.34,
// whose size is the cosine of 70 degrees.
eng::Vec3 Dir(float degreesFromHeadOn) {
    // Into a face whose normal is -Z, tilted about Y.
    const float a = degreesFromHeadOn * eng::math::kDeg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

// Runs one shell against one fresh tank per row. The rows bracket the ricochet limits: AP still
// bites at 64 degrees and glances off at 70, APCR bites at 70 and glances off at 80, and HE goes
// off even at 85.
TEST_F(ProjectileTest, DirectHitsResolveByObliquityMantletSideAndTracks) {
    struct Case {
        const char* name;
        ShellType shell;
        float angle;      // obliquity of the path against the rear face
        eng::Vec3 local;  // hit point in the tank's frame
        bool onTrack;
        Team targetTeam;
        float lost;        // hit points the target loses
        const char* word;  // hit-result word, or none
    };
    const Case cases[] = {
        {"head-on AP penetrates", ShellType::AP, 0, {0, 0, -3}, false, Team::Enemy, 200, nullptr},
        {"AP ricochets at 70", ShellType::AP, 70, {0, 0, -3}, false, Team::Enemy, 0, "Рикошет"},
        {"AP bites at 64", ShellType::AP, 64, {0, 0, -3}, false, Team::Enemy, 200, nullptr},
        {"APCR bites at 70", ShellType::APCR, 70, {0, 0, -3}, false, Team::Enemy, 170, nullptr},
        {"APCR ricochets at 80", ShellType::APCR, 80, {0, 0, -3}, false, Team::Enemy, 0, "Рикошет"},
        {"HE never ricochets", ShellType::HE, 85, {0, 0, -3}, false, Team::Enemy, 120, nullptr},
        {"APCR through the mantlet", ShellType::APCR, 0, {0, 0.8f, 2.5f}, false, Team::Enemy, 170, nullptr},
        {"track hit costs nothing", ShellType::AP, 0, {1.12f, -0.18f, 0}, true, Team::Enemy, 0, nullptr},
        {"friend stops the shell", ShellType::AP, 0, {0, 0, -3}, false, Team::Player, 0, nullptr},
        {"friend stops HE too", ShellType::HE, 0, {0, 0, -3}, false, Team::Player, 0, nullptr},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tanks from earlier rows stay in the scene, so the next one stands 40 m further along,
        // out of reach of an HE row's splash.
        x += 40;
        TankFixture t = TankFixture::Make(scene(), c.targetTeam, {x, 1, 0}, 1000);
        Projectile* p = Shell(c.shell);
        eng::Collider* col =
            c.onTrack ? t.damage->rightTrack->Get<eng::Collider>() : t.root->Get<eng::Collider>();
        const size_t wordsBefore = Words().size();
        // The point varies with the row but the normal does not, so the angle alone sets the
        // obliquity, even for the mantlet and track points.
        p->DirectHit(col, t.root->GetTransform().TransformPoint(c.local), {0, 0, -1}, Dir(c.angle));
        EXPECT_TRUE(p->dead);
        EXPECT_FLOAT_EQ(t.health->current, 1000 - c.lost);
        const auto words = Words();
        if (c.word) {
            ASSERT_EQ(words.size(), wordsBefore + 1);
            EXPECT_EQ(words.back(), c.word);
        } else {
            EXPECT_EQ(words.size(), wordsBefore);
        }
        // On an enemy hull a head-on hit would cost hit points again if the dead flag did not stop
        // it.
        p->DirectHit(col, t.root->GetTransform().Position(), {0, 0, -1}, Dir(0));  // dead: ignored
        EXPECT_FLOAT_EQ(t.health->current, 1000 - c.lost);
    }
}

TEST_F(ProjectileTest, ObliquityFoldsEitherNormalAndSurvivesZeroVectors) {
    // The normal may face the shell or point along its path; both fold to the same angle between 0
    // and 90 degrees.
    EXPECT_NEAR(Projectile::Obliquity({0, 0, -1}, {0, 0, 1}), 0, 1e-3f);
    EXPECT_NEAR(Projectile::Obliquity({0, 0, 1}, {0, 0, 1}), 0, 1e-3f);
    EXPECT_NEAR(Projectile::Obliquity({0, 0, -1}, Dir(70)), 70, 1e-3f);
    // A zero vector has no direction to normalise; the result must be 0 and not a NaN.
    EXPECT_EQ(Projectile::Obliquity({0, 0, 0}, {0, 0, 1}), 0);
}

// Counts outcomes over 400 fresh tanks. For a chance of 0.6 the standard deviation of the share is
// sqrt(0.6 x 0.4 / 400), about 0.024, so the tolerance of 0.07 is nearly three of them.
TEST_F(ProjectileTest, MantletStopsAPAtItsChanceAndTracksBreakHalfTheTime) {
    int blocked = 0, broken = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        TankFixture t = TankFixture::Make(scene(), Team::Enemy, {0, 1, 0}, 1000);
        Shell(ShellType::AP)
            ->DirectHit(t.root->Get<eng::Collider>(),
                        t.root->GetTransform().TransformPoint({0.3f, 0.8f, 2.5f}), {0, 0, 1}, {0, 0, -1});
        // Untouched hit points mean the mantlet stopped the shell. They are read before the track
        // shot so that the two results stay apart.
        blocked += t.health->current == 1000;
        Shell(ShellType::AP)
            ->DirectHit(t.damage->leftTrack->Get<eng::Collider>(), {-1.12f, 1, 0}, {-1, 0, 0}, {1, 0, 0});
        broken += t.damage->LeftBroken();
        scene().Clear();
    }
    EXPECT_NEAR(blocked / float(n), 0.6f, 0.07f);
    EXPECT_NEAR(broken / float(n), 0.5f, 0.07f);
}

TEST_F(ProjectileTest, ReactiveArmourBlocksOneDirectHitPerRechargeButNeverHE) {
    TankFixture t = TankFixture::Make(scene(), Team::Enemy, {0, 1, 0}, 1000, true);
    auto hit = [&](ShellType s) {
        Shell(s)->DirectHit(t.root->Get<eng::Collider>(), {0, 1, -3}, {0, 0, -1}, {0, 0, 1});
    };
    hit(ShellType::AP);
    EXPECT_EQ(t.health->current, 1000);
    EXPECT_EQ(Words(), std::vector<std::string>{"Динамзащита!"});
    // Ten seconds are too short to recharge, so the next AP shell takes its full 200. By 22.1 s
    // after the block the armour is ready again; HE then costs 120 x 0.6 = 72 without using it up,
    // which the last AP shell shows by being stopped at 728.
    sim.StepSeconds(10);
    hit(ShellType::AP);
    EXPECT_EQ(t.health->current, 800);
    sim.StepSeconds(12.1);
    hit(ShellType::HE);  // blast: softened by the armour's splash factor, not blocked
    EXPECT_FLOAT_EQ(t.health->current, 800 - 120 * 0.6f);
    hit(ShellType::AP);
    EXPECT_FLOAT_EQ(t.health->current, 800 - 120 * 0.6f) << "the armour had recharged";
}

TEST_F(ProjectileTest, HESplashHurtsEachEnemyOnceWithFallOff) {
    // Direct target at the origin, a second tank 2 m to the side with its colliders partly in
    // the 2.4 m radius, one with reactive armour, one friend and one tank out of range.
    TankFixture a = TankFixture::Make(scene(), Team::Enemy, {0, 1, 0}, 1000);
    TankFixture b = TankFixture::Make(scene(), Team::Enemy, {3.2f, 1, 0}, 1000);
    TankFixture c = TankFixture::Make(scene(), Team::Enemy, {-3.2f, 1, 0}, 1000, true);
    TankFixture f = TankFixture::Make(scene(), Team::Player, {0, 1, 4.5f}, 1000);
    TankFixture far = TankFixture::Make(scene(), Team::Enemy, {0, 1, -12}, 1000);
    int aHits = 0;
    a.health->AddDamaged([&](Health&) { ++aHits; });
    const eng::Vec3 point{0, 1, 0.5f};
    Shell(ShellType::HE)->DirectHit(a.root->Get<eng::Collider>(), point, {0, 1, 0}, {0, -1, 0});
    const float blast = 200 * 0.6f;
    EXPECT_EQ(aHits, 1) << "hull and both tracks lie in the radius";
    EXPECT_FLOAT_EQ(a.health->current, 1000 - blast);
    // The fall-off takes the distance to the tank's centre, while reach goes by its colliders.
    // Here the centre is about 3.24 m off, beyond 2.4 m, so the ratio is capped at 1 and the
    // factor is 0.25: b loses 120 x 0.25 = 30, and c loses 30 x 0.6 = 18 through its armour.
    const float fb = 0.7f - 0.45f * std::min(eng::math::Distance(point, {3.2f, 1, 0}) / 2.4f, 1.0f);
    EXPECT_NEAR(b.health->current, 1000 - blast * fb, 1e-3f);
    EXPECT_NEAR(c.health->current, 1000 - blast * fb * 0.6f, 1e-3f);
    EXPECT_EQ(f.health->current, 1000);
    EXPECT_EQ(far.health->current, 1000);
}

TEST_F(ProjectileTest, ArcShellHitsItsDirectTargetInFullAndOthersByDistance) {
    TankFixture a = TankFixture::Make(scene(), Team::Enemy, {0, 1, 0}, 1000);
    TankFixture b = TankFixture::Make(scene(), Team::Enemy, {4, 1, 0}, 1000);
    Projectile* p =
        Projectile::FireArc(scene(), {0, 60, 0}, {0, 0, 0}, Team::Player, nullptr, 300, 6, {1, 1, 1, 1});
    EXPECT_EQ(p->heRadius, 6);
    p->ExplodeArc(a.root->Get<eng::Collider>(), {0, 1.6f, 0});
    EXPECT_EQ(a.health->current, 700);
    // d is about 4.04 m, so the factor is 0.5 - 0.45 x 4.04 / 6 = 0.197 and b loses about 59. The
    // direct target loses the full 300.
    const float d = eng::math::Distance({0, 1.6f, 0}, {4, 1, 0});
    EXPECT_NEAR(b.health->current, 1000 - 300 * (0.5f - 0.45f * d / 6), 1e-3f);
    EXPECT_TRUE(a.modules->AnyDamaged()) << "an arc blast always hits a module";
    EXPECT_TRUE(b.modules->AnyDamaged());
}

// Scenarios with real flight through the physics world.

TEST_F(ProjectileTest, AShellFiredHeadOnTakesTheShellsDamage) {
    // Turned by 180 degrees, the target shows its front. That face is at z = 27, which a shell at
    // 180 m/s reaches in 0.15 s.
    TankFixture target = TankFixture::Make(scene(), Team::Enemy, {0, 1, 30}, 1000, false, 180);
    Projectile::Fire(Muzzle({0, 1, 0}), Team::Player, nullptr, 230, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(target.health->current, 770);
    EXPECT_FALSE(scene().Find<Projectile>()) << "the shell is gone";
}

TEST_F(ProjectileTest, AFastShellLaidDownOntoATankOverTheGroundHitsIt) {
    // Ground like the battle map's: a height-field grid, 1 m cells, flat at y = 0. A gun a little
    // above a standing tank lays its shell down onto the hull's centre, as a computer tank on a
    // rise does at a few metres. The shell must not be turned aside by the ground it never touches.
    constexpr int n = 81;
    auto grid = std::make_shared<eng::MeshData>();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) grid->vertices.emplace_back(j - 40.0f, 0, i - 40.0f);
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // For the first cell a = 0, b = 1, c = 81 and d = 82. The order a, c, b and b, c, d
            // winds both triangles so that their normals point up.
            const uint32_t a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            grid->indices.insert(grid->indices.end(), {a, c, b, b, c, d});
        }
    scene().Create("Terrain")->Add<eng::MeshCollider>(grid, true);
    struct Case {
        float range, muzzleHeight, speed;
    };
    // At 900 m/s a shell covers 18 m in one 0.02 s step, more than the 8 or 14 m to the tank. In
    // the first row the line falls 1.2 m over 8 m and would meet the ground after about 15 m, so
    // tank and ground both lie on one step's path and the nearer must win. At 180 m/s the step is
    // 3.6 m.
    const Case cases[] = {{8, 2.3f, 900}, {8, 2.8f, 900}, {14, 2.3f, 900}, {25, 3.2f, 900}, {8, 2.3f, 180}};
    float x = -30;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.range << " m, muzzle at " << c.muzzleHeight << " m, " << c.speed << " m/s");
        x += 12;
        TankFixture target = TankFixture::Make(scene(), Team::Enemy, {x, 1.1f, c.range}, 1000, false, 30);
        const eng::Vec3 from(x, c.muzzleHeight, 0);
        Projectile::Fire(Muzzle(from, target.root->GetTransform().Position() - from), Team::Player, nullptr, 200,
                         c.speed, {1, 1, 1, 1}, 0, ShellType::AP);
        sim.StepSeconds(0.4);
        EXPECT_FLOAT_EQ(target.health->current, 800);
        scene().DestroyNow(target.root);
    }
}

TEST_F(ProjectileTest, OwnCollidersAreIgnoredFriendsAndTriggersStopTheShell) {
    // A plate of the shooter's own stands just ahead of its muzzle: neither the sweep nor the
    // physics may stop the shell there.
    TankFixture shooter = TankFixture::Make(scene(), Team::Player, {0, 1, 0}, 1000, false, 0, "Shooter");
    eng::SceneObject* m = scene().Create("Muzzle", &shooter.root->GetTransform());
    m->GetTransform().SetLocalPosition({0, 0.3f, 3.2f});
    eng::SceneObject* plate = scene().Create("Mantlet", &shooter.root->GetTransform());
    plate->GetTransform().SetLocalPosition({0, 0.3f, 3.8f});
    // The plate spans 3.7 to 3.9 m ahead of the hull's centre and the muzzle is at 3.2 m, so the
    // shell must pass it within its first 3.6 m step.
    plate->Add<eng::BoxCollider>(eng::Vec3(1, 1, 0.2f));
    TankFixture target = TankFixture::Make(scene(), Team::Enemy, {0, 1, 40}, 1000, false, 180);
    Projectile::Fire(m->GetTransform(), Team::Player, shooter.root, 200, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.6);
    EXPECT_EQ(shooter.health->current, 1000);
    EXPECT_EQ(target.health->current, 800);

    // A friend in the way takes the shell and nothing happens to either tank.
    TankFixture friendTank = TankFixture::Make(scene(), Team::Player, {0, 1, 20}, 1000);
    Projectile::Fire(m->GetTransform(), Team::Player, shooter.root, 200, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.6);
    EXPECT_EQ(friendTank.health->current, 1000);
    EXPECT_EQ(target.health->current, 800);
    // The friend would stop the next shell itself and hide what the trigger does.
    scene().DestroyNow(friendTank.root);

    // A trigger volume stops it as well, although the physics would let it pass.
    eng::SceneObject* zone = scene().Create("Mesa");
    zone->GetTransform().SetPosition({0, 1, 15});
    zone->Add<eng::BoxCollider>(eng::Vec3(6, 6, 1))->SetTrigger(true);
    Projectile::Fire(m->GetTransform(), Team::Player, shooter.root, 200, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.6);
    EXPECT_EQ(target.health->current, 800);
}

TEST_F(ProjectileTest, TwoShellsCrumbleASevenHundredPointWall) {
    eng::SceneObject* wall = scene().Create("WallPiece");
    wall->GetTransform().SetPosition({0, 1.5f, 20});
    wall->GetTransform().SetLocalScale({4, 3, 0.5f});
    wall->Add<eng::BoxCollider>();
    auto* part = wall->Add<Destructible>();
    part->hp = 700;
    // The reference turns false once the object is destroyed, whereas part is a plain pointer;
    // hence the fatal check before part->hp is read.
    eng::Ref<eng::SceneObject> alive = wall;
    Projectile::Fire(Muzzle({0, 1.5f, 0}), Team::Player, nullptr, 600, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.5);
    ASSERT_TRUE(alive);
    EXPECT_FLOAT_EQ(part->hp, 100);
    Projectile::Fire(Muzzle({0, 1.5f, 0}), Team::Player, nullptr, 600, 180, {1, 1, 1, 1}, 0, ShellType::AP);
    sim.StepSeconds(0.5);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(scene().FindObject("Rubble"));
}

TEST_F(ProjectileTest, AnHEShellSetsOffABarrelWithoutSplashingItself) {
    eng::SceneObject* o = scene().Create("Barrel");
    o->GetTransform().SetPosition({0, 1, 15});
    o->Add<eng::SphereCollider>(0.6f);
    eng::Ref<Barrel> barrel = o->Add<Barrel>();
    TankFixture enemy = TankFixture::Make(scene(), Team::Enemy, {3, 1, 15}, 1000);
    const size_t craters = Crater::active.size();
    Projectile::Fire(Muzzle({0, 1, 0}), Team::Player, nullptr, 200, 180, {1, 1, 1, 1}, 0, ShellType::HE);
    sim.StepSeconds(0.3);
    EXPECT_FALSE(barrel) << "blown up and gone";
    ASSERT_EQ(Crater::active.size(), craters + 1) << "the barrel's crater only";
    // Barrel blast at 3 m of its 7 m radius, once per collider of the tank inside it.
    EXPECT_LT(enemy.health->current, 1000 - 350 * (1 - 0.8f * 3 / 7.0f));
}

}  // namespace
}  // namespace game
