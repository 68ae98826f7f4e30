// The game's own boss mech through the boss factory: 5 m tall, repainted by its material names,
// and its animation walking, idling, recoiling on a shot and falling when destroyed.
#include <gtest/gtest.h>

#include <cmath>

#include "../flow/GameManagerPeer.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/BossMech.h"
#include "game/ai/MechAnimator.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/world/RobotBossFactory.h"
#include "game/world/RobotBossModel.h"

namespace game {
namespace {

using eng::Vec3;

// Each test gets a fresh simulation with one boss at the origin. The tests step the simulation and
// then read the animator's joints, which follow from what BossMech does.
class RobotBossModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TankRegistry::Clear();
        GameManagerTestPeer::BareBattle(Scene());
        // The model must be registered before Build, since the factory finds it among the scene's
        // templates.
        RobotBossModel::Register(Scene().GetTemplates());
        boss = RobotBossFactory::Build(Scene(), Vec3(0, 0, 0), Team::Enemy, 25000);
        ASSERT_NE(boss, nullptr);
        mech = boss->Get<BossMech>();
        // The cast gives null for any other kind of animation, and the assertion then stops the
        // test before its body uses it.
        anim = dynamic_cast<MechAnimator*>(mech->anim.Get());
        ASSERT_NE(anim, nullptr) << "the factory hands the model's animation to BossMech";
    }
    // TankRegistry is static and would carry the dead boss into the next test. The GameManager is
    // removed by a call of its own after the scene is cleared.
    void TearDown() override {
        Scene().GetTemplates().Unregister(RobotBossFactory::TemplateName);
        Scene().Clear();
        Scene().DestroyNow(Scene().FindObject("GameManager"));
        TankRegistry::Clear();
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    eng::Color ColourOf(const char* part) const {
        for (eng::MeshRenderer* r : boss->GetAllInChildren<eng::MeshRenderer>(true))
            if (r->Object().Name() == part) return r->GetMaterial()->GetColor();
        // Records a failure and returns a default colour, so the test goes on and reports the
        // other parts as well.
        ADD_FAILURE() << "no part " << part;
        return {};
    }
    // Degrees about the joint's own x axis. The angle may come back as 350 instead of -10, so
    // callers wrap it with std::remainder before comparing.
    float Pitch(MechAnimator::Joint j) const {
        return anim->JointObject(j)->GetTransform().LocalEulerAngles().x;
    }

    eng::Sim sim{0.02f};
    eng::SceneObject* boss = nullptr;
    BossMech* mech = nullptr;
    MechAnimator* anim = nullptr;
};

TEST_F(RobotBossModelTest, AFiveMetreMechPaintedByItsMaterialNames) {
    sim.Step();  // the animation finds its joints before its first frame
    std::vector<eng::MeshRenderer*> parts = boss->GetAllInChildren<eng::MeshRenderer>(true);
    EXPECT_GT(parts.size(), 25u) << "hull, cockpit, arms with guns, legs with knees and feet";
    const eng::Bounds b = RobotBossFactory::ComputeBounds(parts, Vec3(0));
    EXPECT_NEAR(b.max.y - b.min.y, RobotBossFactory::TargetHeight, 0.01f);
    EXPECT_NEAR(b.min.y, boss->GetTransform().Position().y, 0.05f) << "standing on its feet at the root";
    EXPECT_EQ(ColourOf("Hull"), eng::Color(0.55f, 0.07f, 0.07f, 1));
    EXPECT_EQ(ColourOf("Pelvis"), eng::Color(0.3f, 0.2f, 0.12f, 1));
    EXPECT_EQ(ColourOf("Cockpit"), eng::Color(0.06f, 0.06f, 0.07f, 1));
    EXPECT_EQ(ColourOf("Shin" "L"), eng::Color(0.42f, 0.44f, 0.47f, 1));
    for (int j = 0; j < MechAnimator::JointCount; ++j)
        EXPECT_NE(anim->JointObject(static_cast<MechAnimator::Joint>(j)), nullptr) << "joint " << j;
}

TEST_F(RobotBossModelTest, WalksWhileRunningStandsWhenNotAndRecoilsOnAShot) {
    // A target 60 m ahead: the boss walks at it with its legs swinging in turn.
    testing::TankFixture target = testing::TankFixture::Make(Scene(), Team::Player, {0, 0.6f, 60}, 1e6f);
    float minL = 0, maxL = 0, sumLR = 0, recoil = 0;
    // 100 steps of 0.02 s are two seconds, enough for full walking speed, a swing to both sides
    // and a first shot.
    for (int i = 0; i < 100; ++i) {
        sim.Step();
        recoil = std::max(recoil, anim->Recoil());
        // Brings the angle into -180 to 180: 340 becomes -20. Without it, a backward swing would
        // never count as negative.
        const float l = std::remainder(Pitch(MechAnimator::HipL), 360.0f);
        const float r = std::remainder(Pitch(MechAnimator::HipR), 360.0f);
        minL = std::min(minL, l);
        maxL = std::max(maxL, l);
        // Legs in opposite phase cancel out: 20 and -20 add up to 0. The mean over the 100 steps
        // must stay below one degree.
        sumLR += std::abs(l + r);
    }
    EXPECT_TRUE(mech->Running());
    EXPECT_GT(anim->WalkWeight(), 0.99f);
    EXPECT_LT(minL, -20);
    EXPECT_GT(maxL, 20) << "the thigh swings both ways";
    EXPECT_LT(sumLR / 100, 1) << "the legs swing against each other";
    EXPECT_GT(recoil, 0.9f) << "it fired on its way";

    // Puts the target 10 m ahead, inside the 16 m at which the boss stops. The 1.5 s that follow
    // let the walk fade out fully, so its weight can be compared with exactly 0.
    target.root->GetTransform().SetPosition(boss->GetTransform().Position() + Vec3(0, 0.6f, 10));
    sim.StepSeconds(1.5);
    EXPECT_FALSE(mech->Running()) << "within 16 m it stands";
    EXPECT_EQ(anim->WalkWeight(), 0);
    EXPECT_LT(std::abs(std::remainder(Pitch(MechAnimator::HipL), 360.0f)), 1) << "legs straight";
}

TEST_F(RobotBossModelTest, FallsWhenDestroyedEvenOnTheFrozenEndScreen) {
    sim.Step();
    const float standing = anim->JointObject(MechAnimator::Hips)->GetTransform().Position().y;
    // Far more than the 25000 the boss was built with, so one hit destroys it.
    boss->Get<Health>()->TakeDamage(1e6f);
    // With the time scale at 0, scaled time stands still. The fall can only finish if the
    // animation runs on unscaled time.
    Scene().GetTime().SetTimeScale(0);  // as the end of a battle does
    sim.StepSeconds(2);
    EXPECT_EQ(anim->Fallen(), 1);
    const float lying = anim->JointObject(MechAnimator::Hips)->GetTransform().Position().y;
    EXPECT_LT(lying - boss->GetTransform().Position().y, 1) << "hips down by the ground";
    // Compares with the height measured before the hit, so a mech that had been low from the start
    // would not pass.
    EXPECT_LT(lying, standing - 1.5f);
    EXPECT_GT(std::remainder(Pitch(MechAnimator::Hips), 360.0f), 60) << "face forward";
}

}  // namespace
}  // namespace game
