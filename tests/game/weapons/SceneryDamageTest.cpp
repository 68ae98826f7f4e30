/*
 * Checks how the battlefield comes apart: explosions, craters, wall pieces, barrels that set each
 * other off, and wrecks. Effects are started by direct calls, and an object about to go is read
 * before the next step, because that step removes it. Effects that last are then stepped past
 * their end. The fixed seed settles whatever is drawn at random, such as the number of mounds
 * round a crater.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/TankRegistry.h"
#include "game/weapons/Barrel.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Destructible.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ExplosionFx.h"
#include "game/weapons/Wreck.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using testing::TankFixture;

class SceneryDamageTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::Seed(5); }
    void TearDown() override { TankRegistry::Clear(); }
    eng::Scene& scene() { return sim.GetScene(); }
    Destructible* Part(eng::Vec3 pos, eng::Vec3 size, float hp) {
        eng::SceneObject* o = scene().Create("Wall");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetLocalScale(size);
        o->Add<eng::BoxCollider>();
        auto* d = o->Add<Destructible>();
        d->hp = hp;
        return d;
    }
    Barrel* MakeBarrel(eng::Vec3 pos, float damage = 350, float radius = 7) {
        eng::SceneObject* o = scene().Create("Barrel");
        o->GetTransform().SetPosition(pos);
        o->Add<eng::SphereCollider>(0.5f);
        auto* b = o->Add<Barrel>();
        b->damage = damage;
        b->radius = radius;
        return b;
    }
    ExplosionFx* Biggest() {
        ExplosionFx* best = nullptr;
        // A crumble may leave more than one effect, so the largest stands for the dust cloud; null
        // if there is none.
        for (ExplosionFx* fx : scene().FindAll<ExplosionFx>())
            if (!best || fx->size > best->size) best = fx;
        return best;
    }
    eng::Sim sim{0.02f};
};

TEST_F(SceneryDamageTest, ExplosionGrowsAndFadesForThreeTenthsOfASecond) {
    eng::Ref<eng::SceneObject> ball = Explosion::SpawnAt(scene(), {1, 2, 3}, {1, 0.5f, 0, 1}, 4);
    auto* light = ball->Get<eng::Light>();
    EXPECT_EQ(light->range, 16);
    EXPECT_FALSE(ball->Get<eng::Collider>());
    sim.StepSeconds(0.15);
    const float s = ball->GetTransform().LocalScale().x;
    EXPECT_GT(s, 1.5f);
    EXPECT_LT(s, 2.6f);
    // The ball grows from 0.2 to 4, so (s - 0.2) / 3.8 is the share of its growth done, and the
    // light fades from 5 by the same share: halfway, the scale is 2.1 and the intensity 2.5.
    EXPECT_NEAR(light->intensity, 5 - 5 * (s - 0.2f) / 3.8f, 1e-3f);
    sim.StepSeconds(0.2);
    EXPECT_FALSE(ball);
}

TEST_F(SceneryDamageTest, TheTwentyThirdCraterRemovesTheOldest) {
    std::vector<eng::Ref<Crater>> made;
    // Crater i lies at x = 5i, so the last one, index 22, is at x = 110, where the ground height
    // is checked. The references show which crater went.
    for (int i = 0; i < 23; ++i) made.emplace_back(Crater::Spawn(scene(), {float(i) * 5, 30, 0}, 2));
    EXPECT_EQ(Crater::active.size(), 22u);
    EXPECT_FALSE(made[0]);
    EXPECT_TRUE(made[1]);
    EXPECT_EQ(Crater::active.front(), made[1]);
    const eng::Vec3 p = made[22]->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.y, MapBuilder::Height(110, 0)) << "on the ground, whatever the blast height";
    int mounds = 0;
    for (auto* t : made[22]->GetTransform().Children()) mounds += t->Object().Name() == "CraterMound";
    EXPECT_GE(mounds, 4);
    EXPECT_LE(mounds, 6);
    scene().Clear();
    // The list is static, so clearing the scene must take its craters out, or the pointers would
    // outlive them.
    EXPECT_TRUE(Crater::active.empty());
}

TEST_F(SceneryDamageTest, AWallPieceSurvivesOneHitCrumblesAtTheSecondAndThenIgnoresDamage) {
    Destructible* wall = Part({0, 5, 0}, {2, 10, 2}, 700);
    eng::Ref<eng::SceneObject> obj = &wall->Object();
    wall->Take(600);
    EXPECT_FALSE(wall->dead);
    // Negative damage must not heal: 700 - 600 leaves 100 before and after it.
    wall->Take(-50);
    EXPECT_FLOAT_EQ(wall->hp, 100);
    wall->Take(600);
    EXPECT_TRUE(wall->dead);
    const size_t objects = scene().ObjectCount();
    wall->Take(600);
    EXPECT_EQ(scene().ObjectCount(), objects) << "no second crumble";

    ExplosionFx* dust = Biggest();
    ASSERT_TRUE(dust);
    EXPECT_FLOAT_EQ(dust->size, 8 * 1.4f);
    EXPECT_NEAR(dust->GetTransform().Position().y, 5 + 4, 1e-4f);
    eng::SceneObject* rubble = scene().FindObject("Rubble");
    ASSERT_TRUE(rubble);
    EXPECT_EQ(rubble->GetTransform().LocalScale(), eng::Vec3(6.4f, 0.5f, 6.4f));
    // Half the 0.5 m height puts the rubble's underside on the ground.
    EXPECT_FLOAT_EQ(rubble->GetTransform().Position().y, MapBuilder::Height(0, 0) + 0.25f);
    EXPECT_FALSE(rubble->Get<eng::Collider>());
    sim.Step();
    EXPECT_FALSE(obj);

    // A small part makes the smallest cloud.
    sim.StepSeconds(0.5);
    // The wall's dust, 11.2 in size, must have gone by now, or Biggest() would return it instead
    // of the post's 2.1.
    Destructible* post = Part({20, 1, 0}, {0.5f, 0.5f, 0.5f}, 10);
    post->Take(20);
    EXPECT_FLOAT_EQ(Biggest()->size, 1.5f * 1.4f);
}

TEST_F(SceneryDamageTest, AreaDamageFallsOffAndCountsEachPartOnce) {
    Destructible* near = Part({0, 1, 0}, {1, 1, 1}, 1000);
    Destructible* mid = Part({5, 1, 0}, {1, 1, 1}, 1000);
    Destructible* out = Part({30, 1, 0}, {1, 1, 1}, 1000);
    // A second collider under the same part: counted twice, the blast would take all 1000 points
    // instead of 500.
    eng::SceneObject* extra = scene().Create("Annex", &near->GetTransform());
    extra->Add<eng::BoxCollider>();
    Destructible::DamageArea(scene(), {0, 1, 0}, 10, 500);
    EXPECT_FLOAT_EQ(near->hp, 500);
    // At 5 m of 10 the factor is 1 - 0.7 x 0.5 = 0.65, so 325 points go and 675 stay.
    EXPECT_FLOAT_EQ(mid->hp, 1000 - 500 * (1 - 0.7f * 0.5f));
    EXPECT_FLOAT_EQ(out->hp, 1000);
}

TEST_F(SceneryDamageTest, BarrelsChainOnceAndTheCrateHurtsOncePerCollider) {
    Barrel* first = MakeBarrel({0, 1, 0});
    Barrel* second = MakeBarrel({3, 1, 0});
    eng::Ref<Barrel> secondRef = second;
    first->Explode();
    EXPECT_TRUE(first->exploded);
    EXPECT_FALSE(second->exploded) << "a moment later";
    // The chain runs on a delay: after 0.04 s the neighbour is still whole, and by 0.24 s it has
    // gone.
    sim.StepSeconds(0.04);
    ASSERT_TRUE(secondRef);
    EXPECT_FALSE(second->exploded);
    sim.StepSeconds(0.2);
    EXPECT_FALSE(secondRef) << "exploded and gone";
    EXPECT_EQ(scene().FindAll<Barrel>().size(), 0u);

    // An ammunition crate 6 m from a tank whose three colliders all lie in its radius.
    TankFixture t = TankFixture::Make(scene(), Team::Player, {6, 1, 40}, 5000);
    MakeBarrel({0, 1, 40}, 600, 12)->Explode();
    // At 6 m of 12 the factor is 1 - 0.8 x 0.5 = 0.6, so one collider costs 600 x 0.6 = 360. Hull
    // and two tracks take it three times, 1080 in all.
    EXPECT_FLOAT_EQ(t.health->current, 5000 - 3 * 360);
}

TEST_F(SceneryDamageTest, AWreckStopsItsBehaviourGoesBlackAndSettles) {
    TankFixture t = TankFixture::Make(scene(), Team::Enemy, {0, 3, 0}, 100);
    // The body is made kinematic and its rotation frozen first, so that the checks below show Make
    // undoing both.
    t.body->SetKinematic(true);
    t.body->SetFreezeRotation(true, true, true);
    auto* src = t.root->Add<eng::AudioSource>();
    src->loop = true;
    eng::Ref<eng::SceneObject> obj = t.root;
    Wreck::Make(*t.root);
    EXPECT_FALSE(t.modules->Enabled());
    EXPECT_FALSE(t.health->Enabled());
    EXPECT_TRUE(t.body->Enabled());
    EXPECT_TRUE(t.root->Get<eng::Collider>()->Enabled());
    EXPECT_FALSE(t.body->IsKinematic());
    EXPECT_TRUE(t.body->UseGravity());
    EXPECT_FALSE(t.body->RotationFrozen(0));
    for (auto* r : t.root->GetAllInChildren<eng::MeshRenderer>(true))
        EXPECT_EQ(r->GetMaterial()->GetColor(), eng::Color(0.07f, 0.07f, 0.08f, 1));
    // Brackets a life of 45 s: still there at 44.9 s, gone by 45.1 s.
    sim.StepSeconds(44.9);
    EXPECT_TRUE(obj);
    sim.StepSeconds(0.2);
    EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace game
