// The boss mech and its body: RobotBossFactory around a small "RobotBoss" template the test
// registers (a bare scene has none; the game's own is RobotBossModel), and BossMech walking,
// turning, standing and firing.
#include <gtest/gtest.h>

#include "../flow/GameManagerPeer.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/AnimController.h"
#include "game/ai/BossMech.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/RobotBossFactory.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec3;
using testing::TankFixture;

constexpr Color kRed{0.55f, 0.07f, 0.07f, 1};
constexpr Color kBrown{0.3f, 0.2f, 0.12f, 1};
constexpr Color kDark{0.06f, 0.06f, 0.07f, 1};
constexpr Color kGrey{0.42f, 0.44f, 0.47f, 1};

// A template: an empty root with one box of `size` named by `material`, its own collider and body,
// and an animation controller on a child.
eng::SceneObject* MakeMech(eng::Scene& scene, Vec3 size, const char* material, bool withRenderer = true) {
    eng::SceneObject* root = scene.Create("MechTemplate");
    root->Add<eng::RigidBody>();
    if (withRenderer) {
        eng::SceneObject* box = eng::CreatePrimitive(scene, eng::PrimitiveType::Box, "Hull", true);
        box->GetTransform().SetParent(&root->GetTransform(), false);
        box->GetTransform().SetLocalScale(size);
        auto m = std::make_shared<eng::Material>();
        m->SetName(material);
        box->Get<eng::MeshRenderer>()->SetMaterial(m);
    }
    eng::SceneObject* rig = scene.Create("Rig", &root->GetTransform());
    rig->Add<AnimController>();
    rig->SetActive(false);  // inactive children are stripped too
    rig->Add<eng::BoxCollider>(Vec3(1));
    rig->SetActive(true);
    return root;
}

// Runs each test in a fresh 0.02 s simulation with a bare battle. A test calls Register first,
// then Build, which asks the factory for an enemy mech with 25000 health. The tank registry
// outlives the fixture, so it is emptied before and after each test; TearDown also takes back the
// template.
class BossTest : public ::testing::Test {
protected:
    void SetUp() override {
        TankRegistry::Clear();
        GameManagerTestPeer::BareBattle(Scene());
    }
    void TearDown() override {
        Scene().GetTemplates().Unregister(RobotBossFactory::TemplateName);
        Scene().Clear();
        Scene().DestroyNow(Scene().FindObject("GameManager"));
        TankRegistry::Clear();
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    void Register(Vec3 size, const char* material = "Body", bool withRenderer = true) {
        // The lambda copies its arguments because it runs during a later Build. Of material it
        // copies only the pointer, so the name must live that long, as a string literal does.
        Scene().GetTemplates().Register(RobotBossFactory::TemplateName, [=](eng::Scene& s) {
            return MakeMech(s, size, material, withRenderer);
        });
    }
    eng::SceneObject* Build(Vec3 pos) { return RobotBossFactory::Build(Scene(), pos, Team::Enemy, 25000); }
    eng::Sim sim{0.02f};
};

TEST_F(BossTest, WithoutTheTemplateItWarnsAndBuildsNothing) {
    eng::LogCapture log;
    // Counted before Build, so an object left behind by a half-finished build would show.
    const size_t before = Scene().ObjectCount();
    EXPECT_EQ(Build(Vec3(0)), nullptr);
    EXPECT_TRUE(log.Contains(RobotBossFactory::MissingWarning));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_EQ(Scene().ObjectCount(), before);
}

TEST_F(BossTest, TheModelIsNormalisedStrippedAndWrapped) {
    // 2 x 2.5 x 1 m is scaled by 5 / 2.5 = 2 to 4 x 5 x 2 m; the capsule and muzzle figures below
    // follow from that size.
    Register(Vec3(2, 2.5f, 1), "Armor_RED");
    const Vec3 pos(10, 3, -4);
    eng::SceneObject* root = Build(pos);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "RobotBoss");
    EXPECT_EQ(root->GetTransform().Position(), pos);
    eng::Transform* visual = root->GetTransform().Find("Visual");
    ASSERT_NE(visual, nullptr);
    EXPECT_NEAR(visual->LocalScale().x, 2, 1e-4f) << "2.5 m tall becomes 5 m";
    EXPECT_TRUE(visual->Object().GetAllInChildren<eng::RigidBody>(true).empty());
    EXPECT_TRUE(visual->Object().GetAllInChildren<eng::Collider>(true).empty());
    const auto renderers = visual->Object().GetAllInChildren<eng::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0]->GetMaterial()->GetColor(), kRed) << "the name test ignores case";

    auto* capsule = root->Get<eng::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_NEAR(capsule->Height(), 5, 1e-3f);
    EXPECT_NEAR(capsule->Radius(), 2, 1e-3f) << "max of the half-width 2 and half-depth 1";
    EXPECT_EQ(capsule->Direction(), 1);
    EXPECT_NEAR(capsule->Center().y, 0, 1e-3f);
    auto* body = root->Get<eng::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Mass(), 12000);
    EXPECT_FALSE(body->UseGravity());
    // Axes 0 and 2 are locked so that nothing can tip the mech over; axis 1 stays free for
    // turning.
    EXPECT_TRUE(body->RotationFrozen(0));
    EXPECT_FALSE(body->RotationFrozen(1));
    EXPECT_TRUE(body->RotationFrozen(2));
    Health* h = root->Get<Health>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->team, Team::Enemy);
    EXPECT_EQ(h->current, 25000);

    BossMech* mech = root->Get<BossMech>();
    ASSERT_NE(mech, nullptr);
    EXPECT_EQ(mech->model.Get(), &visual->Object());
    ASSERT_NE(mech->muzzle.Get(), nullptr);
    EXPECT_EQ(mech->muzzle->Name(), "Muzzle");
    EXPECT_NEAR(mech->muzzle->GetTransform().LocalPosition().y, 0.4f * 2.5f, 1e-3f)
        << "a fifth of the height up";
    // Half of the 5 m height: the distance from the root, at the capsule's middle, down to the
    // ground. The walking test adds it to the terrain height.
    EXPECT_NEAR(mech->footClearance, 2.5f, 1e-3f);
    EXPECT_NE(mech->anim.Get(), nullptr);
}

TEST_F(BossTest, ATinyModelIsScaledBy500) {
    Register(Vec3(1, 0.004f, 1));
    eng::SceneObject* root = Build(Vec3(0));
    ASSERT_NE(root, nullptr);
    // Fitting 0.004 m to 5 m would take a factor of 1250; the expected 500 leaves the model 2 m
    // tall.
    EXPECT_NEAR(root->GetTransform().Find("Visual")->LocalScale().y, 500, 1e-2f);
}

TEST_F(BossTest, AModelWithoutRenderersGetsAOneMetreBody) {
    Register(Vec3(1), "x", false);
    eng::SceneObject* root = Build(Vec3(0, 2, 0));
    ASSERT_NE(root, nullptr);
    // The scale is 5 / 1, as for a 1 m model, yet the capsule does not grow with it: with no
    // renderer to measure it keeps height 1 and radius 0.5.
    EXPECT_NEAR(root->GetTransform().Find("Visual")->LocalScale().x, 5, 1e-4f);
    auto* capsule = root->Get<eng::CapsuleCollider>();
    EXPECT_NEAR(capsule->Height(), 1, 1e-4f);
    EXPECT_NEAR(capsule->Radius(), 0.5f, 1e-4f);
    EXPECT_EQ(root->Get<BossMech>()->anim.Get(),
              root->GetTransform().Find("Visual")->Find("Rig")->Object().Get<AnimController>());
}

TEST_F(BossTest, MaterialsByNameInTableOrder) {
    // The order counts where two words match: glass_and_brown is brown, not dark, because brown is
    // tried before glass. The spelling BROUN counts as brown as well, and a name that matches
    // nothing, even an empty one, gives grey.
    const std::pair<const char*, Color> cases[] = {
        {"Metal_Red", kRed}, {"BROUN_leather", kBrown}, {"glass_and_brown", kBrown},
        {"Glass", kDark},    {"blackPaint", kDark},     {"Steel", kGrey},
        {"", kGrey},
    };
    std::vector<eng::MeshRenderer*> renderers;
    for (auto [name, colour] : cases) {
        eng::SceneObject* o = eng::CreatePrimitive(Scene(), eng::PrimitiveType::Box, "R", false);
        auto m = std::make_shared<eng::Material>();
        m->SetName(name);
        o->Get<eng::MeshRenderer>()->SetMaterial(m);
        renderers.push_back(o->Get<eng::MeshRenderer>());
    }
    eng::SceneObject* bare = eng::CreatePrimitive(Scene(), eng::PrimitiveType::Box, "Bare", false);
    bare->Get<eng::MeshRenderer>()->SetMaterial(nullptr);
    renderers.push_back(bare->Get<eng::MeshRenderer>());
    RobotBossFactory::FixMaterials(renderers);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderers[i]->GetMaterial()->GetColor(), cases[i].second) << cases[i].first;
    EXPECT_EQ(renderers.back()->GetMaterial()->GetColor(), kGrey) << "no material at all";
}

// --- BossMech --------------------------------------------------------------------------------

TEST_F(BossTest, WalksAtNineMetresASecondAndStopsWithin16) {
    Register(Vec3(2, 2.5f, 2));
    eng::SceneObject* root = Build(Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0));
    BossMech* mech = root->Get<BossMech>();
    eng::SceneObject* tank = SceneFactory::BuildAITank(Scene(), Vec3(0, MapBuilder::Height(0, 20) + 0.5f, 20),
                                                       Team::Player, TankStats::T34, 0);
    // The target has to hold still, as the stop point is worked out from z = 20, and its huge
    // health lets it outlast the shells.
    tank->Get<EnemyAI>()->passive = true;
    Health* target = tank->Get<Health>();
    target->maxHealth = target->current = 1e6f;
    sim.Step(1);
    // Read after a first step, so that start-up does not enter the measured distance: 10 steps of
    // 0.02 s at 9 m/s give 1.8 m.
    const float z0 = mech->rb->Position().z;
    sim.Step(10);  // 0.2 s
    EXPECT_NEAR(mech->rb->Position().z - z0, 9 * 0.2f, 0.01f);
    EXPECT_TRUE(mech->anim->GetBool("Run"));
    sim.StepSeconds(1);
    const Vec3 p = mech->rb->Position();
    // The mech stops 16 m short of the tank at z = 20. The 4 m walk takes about 0.45 s, well
    // inside the 1.2 s run so far.
    EXPECT_NEAR(p.z, 20 - 16, 0.2f);
    EXPECT_NEAR(p.y, MapBuilder::Height(p.x, p.z) + mech->footClearance, 1e-3f) << "always on the ground";
    EXPECT_FALSE(mech->anim->GetBool("Run"));
    EXPECT_FALSE(mech->anim->applyRootMotion);
    // Firing every 2.4 s while the target is within 130 m.
    EXPECT_LT(target->current, 1e6f) << "the heavy shell hit";
    const double first = mech->lastFireTime;
    EXPECT_GT(first, 0) << "it has fired";
    // Waits for the next shot for at most 200 steps, 4 s, so a mech that stops firing fails the
    // test and does not hang it.
    for (int i = 0; i < 200 && mech->lastFireTime == first; ++i) sim.Step();
    // A shot can come only on a step, so the gap may be off by one step of 0.02 s, plus a little
    // for rounding.
    EXPECT_NEAR(mech->lastFireTime - first, 2.4, 0.021);
}

TEST_F(BossTest, FromNormalOnItsShellsStrikeTheSideOfAHullBelowIt) {
    // A T-34 at the stop range below the 5 m mech. Easy lays the muzzle 0.8 m above the tank's
    // origin, where the shell comes down onto the hull's top and glances off; Normal lays it on
    // the middle of the hull and the shell goes in through the side.
    struct Case {
        Difficulty level;
        bool hurts;
    };
    for (const Case c : {Case{Difficulty::Easy, false}, Case{Difficulty::Normal, true}, Case{Difficulty::Hard, true}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        SettingsData::AIDifficulty = c.level;
        Register(Vec3(2, 2.5f, 2));
        eng::SceneObject* root = Build(Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0));
        BossMech* mech = root->Get<BossMech>();
        // 15.5 m is inside the 16 m stop range, so the mech fires from where it stands and the
        // range is the same at each level.
        eng::SceneObject* tank = SceneFactory::BuildAITank(
            Scene(), Vec3(0, MapBuilder::Height(0, 15.5f) + 0.5f, 15.5f), Team::Player, TankStats::T34, 0);
        tank->Get<EnemyAI>()->passive = true;
        Health* target = tank->Get<Health>();
        target->maxHealth = target->current = 1e6f;
        // With 2.4 s between shots, the third comes 4.8 s after the first, which leaves 0.3 s for
        // the first one.
        sim.StepSeconds(5.1);  // three shots
        const Vec3 laid = mech->muzzle->GetTransform().Position();
        const Vec3 want = c.level == Difficulty::Easy ? tank->GetTransform().Position() + Vec3(0, 0.8f, 0)
                                                      : EnemyAI::CentreOf(*target);
        EXPECT_NEAR(eng::math::Angle(mech->muzzle->GetTransform().Forward(), want - laid), 0, 0.5f);
        EXPECT_EQ(target->current < 1e6f, c.hurts);
        // Both go at once, and the template and registry entries with them, so the next level
        // starts without an old mech, target or registration.
        Scene().DestroyNow(root);
        Scene().DestroyNow(tank);
        Scene().GetTemplates().Unregister(RobotBossFactory::TemplateName);
        TankRegistry::Clear();
    }
    // The difficulty is a static setting that outlives the fixture, so later tests need it back at
    // Normal.
    SettingsData::AIDifficulty = Difficulty::Normal;
}

TEST_F(BossTest, ATargetBehindIsWalkedAtAtOnceWhileTheModelTurns) {
    Register(Vec3(2, 2.5f, 2));
    eng::SceneObject* root = Build(Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0));
    BossMech* mech = root->Get<BossMech>();
    TankFixture::Make(Scene(), Team::Player, Vec3(0, 0, -60), 1e6f);
    sim.Step(1);
    const float z0 = mech->rb->Position().z;
    sim.Step(50);  // 1 s
    EXPECT_LT(mech->rb->Position().z, z0 - 8) << "walking backwards";
    // About 90 degrees in 1 s. The turn to 180 may go either way round, hence the absolute value;
    // the remaining 90 fit in the 1.2 s below.
    EXPECT_NEAR(std::abs(mech->modelYaw), 90, 2);
    sim.StepSeconds(1.2);
    EXPECT_NEAR(std::abs(eng::math::DeltaAngle(mech->modelYaw, 180)), 0, 1e-3f);
    const Vec3 f = mech->model->GetTransform().Forward();
    EXPECT_NEAR(f.z, -1, 1e-3f);
}

TEST_F(BossTest, CannotLeaveTheMap) {
    Register(Vec3(2, 2.5f, 2));
    eng::SceneObject* root = Build(Vec3(75, MapBuilder::Height(75, 0) + 0.8f, 0));
    BossMech* mech = root->Get<BossMech>();
    TankFixture::Make(Scene(), Team::Player, Vec3(140, 0, 0), 1e6f);
    sim.StepSeconds(3);
    // Three seconds at 9 m/s would carry it from 75 to 102, and the 16 m stop range begins only at
    // 124, so what holds it at 83 is the map limit.
    EXPECT_FLOAT_EQ(mech->rb->Position().x, 83);
}

TEST_F(BossTest, WithoutAnAnimationControllerItStillWalks) {
    Register(Vec3(2, 2.5f, 2));
    eng::SceneObject* root = Build(Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0));
    BossMech* mech = root->Get<BossMech>();
    // Build has set the controller found on the template's Rig, so it is taken away afterwards.
    mech->anim.Reset();
    TankFixture::Make(Scene(), Team::Player, Vec3(0, 0, 40), 1e6f);
    sim.StepSeconds(1);
    // The stop point lies at 40 - 16 = 24, so the mech is still walking after 1 s and has gone
    // about 9 m.
    EXPECT_GT(mech->rb->Position().z, 8);
}

}  // namespace
}  // namespace game
