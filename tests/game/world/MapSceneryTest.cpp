/*
 * Checks the scenery pieces that a map is put together from: the layouts, the scattered mud and
 * crates, and the single tree. Most tests seed the shared generator, call one MapScenery function
 * and inspect the root objects or speed patches it made. Two of them also replay the draws on a
 * private eng::Rng and compare the next value, which shows that exactly the expected number of
 * draws was used. That count matters because later pieces read on from the same stream. The last
 * test goes through MapBuilder::Build to see each layout complete.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/weapons/Barrel.h"
#include "game/weapons/Destructible.h"
#include "game/world/MapBuilder.h"
#include "game/world/MapScenery.h"

namespace game {
namespace {

using eng::SceneObject;
using eng::Vec3;

class MapSceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests call the MapScenery functions without MapBuilder::Build, which would
        // otherwise empty the static lists.
        MapBuilder::SpeedPatches.clear();
        MapBuilder::Bushes.clear();
    }
    std::vector<SceneObject*> Named(const std::string& name) {
        std::vector<SceneObject*> out;
        for (SceneObject* root : scene.Roots())
            if (root->Name() == name) out.push_back(root);
        return out;
    }
    eng::Scene scene;
};

TEST_F(MapSceneryTest, CityHas48BuildingsAndDrawsSixValuesForEach) {
    eng::Random::Seed(77);
    MapScenery::BuildLayout(scene, 1);
    const auto buildings = Named("Building");
    ASSERT_EQ(buildings.size(), 48u);
    for (SceneObject* b : buildings) {
        const Vec3 p = b->GetTransform().Position();
        EXPECT_FALSE(std::abs(p.x) < 11 && std::abs(p.z) < 11);  // the spawn block stays empty
        ASSERT_NE(b->Get<Destructible>(), nullptr);
        EXPECT_EQ(b->Get<Destructible>()->hp, 1300);
    }
    // Two jitter values and four for the building itself, every one a float draw.
    eng::Rng expected(77);
    // Moves the private generator past 48 * 6 = 288 draws. If BuildLayout made one draw more or
    // less, the next values of the two generators would differ.
    for (int i = 0; i < 48 * 6; ++i) expected.Value();
    EXPECT_EQ(eng::Random::Shared().NextU32(), expected.NextU32());
}

// A mud candidate inside the spawn clearing has drawn its two coordinates and draws nothing more.
TEST_F(MapSceneryTest, ClearingSkipsConsumeOnlyTheirCoordinates) {
    // Few candidates fall in the clearing: it covers (20 / 146)^2, about 2% of the area, so
    // roughly one seed in eleven has one. The loop replays the draws until it finds such a seed,
    // runs ScatterMud once and returns.
    for (uint64_t seed = 1; seed < 5000; ++seed) {
        eng::Rng oracle(seed);
        const int count = oracle.Range(4, 7);
        int skipped = 0;
        for (int i = 0; i < count; ++i) {
            // Two separate declarations fix the order, x before z. As two arguments of one call
            // they could be drawn either way round.
            const float x = oracle.Range(-73.0f, 73.0f), z = oracle.Range(-73.0f, 73.0f);
            if (std::abs(x) < 10 && std::abs(z) < 10) {
                ++skipped;
                continue;
            }
            // The value is not needed, but a kept candidate draws it, so the replay must do so too
            // or it falls out of step.
            oracle.Range(5.0f, 8.0f);
        }
        if (skipped == 0) continue;
        eng::Random::Seed(seed);
        MapScenery::ScatterMud(scene);
        // One patch for each kept candidate: with 5 drawn and 1 skipped, 4 remain.
        EXPECT_EQ(static_cast<int>(MapBuilder::SpeedPatches.size()), count - skipped);
        EXPECT_EQ(eng::Random::Shared().NextU32(), oracle.NextU32()) << "seed " << seed;
        return;
    }
    FAIL() << "no seed put a mud candidate in the clearing";
}

TEST_F(MapSceneryTest, ContainerStacksStandOnTheGround) {
    eng::Random::Seed(5);
    MapScenery::BuildLayout(scene, 3);
    const auto boxes = Named("Container");
    ASSERT_FALSE(boxes.empty());
    std::set<int> levels;
    for (SceneObject* box : boxes) {
        const Vec3 p = box->GetTransform().Position();
        const float above = p.y - MapBuilder::Height(p.x, p.z);
        // The lowest box has its centre 1.3 m above the ground and each further one sits 2.55 m
        // higher. A centre at 3.85 m gives (3.85 - 1.3) / 2.55 = 1, the second level; a fraction
        // means a box that floats or sinks.
        const float level = (above - 1.3f) / 2.55f;
        EXPECT_NEAR(level, std::round(level), 1e-3f) << above;
        levels.insert(static_cast<int>(std::round(level)));
        EXPECT_EQ(box->Get<Destructible>()->hp, 800);
    }
    EXPECT_TRUE(levels.count(0));
    EXPECT_LE(*levels.rbegin(), 1);  // at most two high
}

TEST_F(MapSceneryTest, DesertMesaIsDrivableTriggers) {
    eng::Random::Seed(9);
    MapScenery::BuildLayout(scene, 4);
    const auto drivable = Named("Drivable");
    ASSERT_EQ(drivable.size(), 2u);
    // As triggers they report contact without pushing a tank away.
    for (SceneObject* d : drivable) EXPECT_TRUE(d->Get<eng::Collider>()->IsTrigger());
    EXPECT_EQ(Named("CliffPost").size(), 3u);
    EXPECT_EQ(Named("Pyramid").size(), 6u);
    // The last pyramid is 18 * 7 / 24 = 5.25 wide. This relies on the pyramids being root objects
    // in the order of their creation.
    EXPECT_NEAR(Named("Pyramid").back()->GetTransform().LocalScale().x, 18 * 7.0f / 24, 1e-4f);
    // Six sand patches and the three road patches to the ramp.
    ASSERT_EQ(MapBuilder::SpeedPatches.size(), 9u);
    // Index 6 is the first road patch, after the six of sand at 0 to 5. The size check above keeps
    // the access within the list.
    EXPECT_EQ(MapBuilder::SpeedPatches[6].mul, 1.2f);
    EXPECT_GE(Named("House").size(), 7u);
}

TEST_F(MapSceneryTest, TreeBlocksOnlyThroughItsCapsule) {
    eng::Random::Seed(3);
    SceneObject* tree = MapScenery::Tree(scene, Vec3(10, 1, 10));
    auto colliders = tree->GetAllInChildren<eng::Collider>();
    ASSERT_EQ(colliders.size(), 1u);
    auto* capsule = dynamic_cast<eng::CapsuleCollider*>(colliders[0]);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(&capsule->Object(), tree);
    // A tree of width s has a radius of s / 2 and a height of 4s, which is 8 radii: for s = 2,
    // radius 1 and height 8.
    EXPECT_NEAR(capsule->Height(), 8 * capsule->Radius(), 1e-5f);  // 4s tall, s wide
    EXPECT_EQ(tree->GetTransform().ChildCount(), 3);
}

TEST_F(MapSceneryTest, AmmoCratesClusterAndHitHard) {
    for (uint64_t seed = 1; seed < 6; ++seed) {
        scene.Clear();
        eng::Random::Seed(seed);
        MapScenery::ScatterAmmoCrates(scene);
        for (SceneObject* crate : Named("AmmoCrate")) {
            EXPECT_EQ(crate->Get<Barrel>()->damage, 600);
            EXPECT_EQ(crate->Get<Barrel>()->radius, 12);
        }
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Every piece of every layout is opaque: a blended surface is drawn without depth after the
// others, and tanks behind a see-through rock would show through it. (The fading effects of a
// battle, smoke and blasts, are not part of the map.)
TEST_F(MapSceneryTest, EveryLayoutIsDrawnInTheOpaquePass) {
    std::set<int> layouts;
    // Build picks its own layout, so seeds are tried until all five have turned up; a layout seen
    // before is skipped.
    for (uint64_t seed = 1; seed < 200 && layouts.size() < 5; ++seed) {
        eng::Random::Seed(seed);
        eng::Scene map;
        MapBuilder::Build(map);
        if (!layouts.insert(MapBuilder::LastLayout()).second) continue;
        int renderers = 0;
        for (const eng::MeshRenderer* r : map.FindAll<eng::MeshRenderer>()) {
            ++renderers;
            ASSERT_NE(r->GetMaterial(), nullptr);
            EXPECT_FALSE(r->GetMaterial()->Transparent())
                << "layout " << MapBuilder::LastLayout() << ": " << r->Object().Name();
        }
        // Without this, a build that made no renderers would pass, as the loop above would check
        // nothing.
        EXPECT_GT(renderers, 100) << "layout " << MapBuilder::LastLayout();
    }
    EXPECT_EQ(layouts.size(), 5u);
}

}  // namespace
}  // namespace game
