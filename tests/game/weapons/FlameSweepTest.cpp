// The flame jet's nearest-hit sphere cast prunes what lies beyond the best hit so far; on a real
// battlefield, with tanks driving about, it must report exactly the hit that the every-hit cast
// lists first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../BootedGame.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/weapons/FlameJet.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using eng::Vec3;

class FlameSweep : public testing::BootedGame {
protected:
    // The base set-up runs before the seed, so whatever it draws cannot shift the sequence that
    // the battle starts from.
    void SetUp() override {
        BootedGame::SetUp();
        eng::Random::Seed(20261224);
    }
};

TEST_F(FlameSweep, NearestSphereCastIsTheFirstOfEveryHitOnTheRealMap) {
    GameBootstrap::Boot(sim.GetScene());
    GameManager& gm = *GameManager::Instance();
    gm.RequestBattle(GameManager::GameMode::TeamBattle);
    sim.Step();
    ASSERT_TRUE(gm.IsPlaying());
    eng::PhysicsWorld& world = sim.GetScene().System<eng::PhysicsWorld>();

    struct Filter {
        eng::QueryTriggers triggers;
        uint32_t mask;
    };
    // Picked by i % 4, which also ties a filter to a kind of start: indices 0 and 2 fall on even
    // i, beside a tank, while 1 and 3 fall on odd i, over the square. The varied radii below go
    // with index 0 alone.
    const Filter filters[] = {
        {eng::QueryTriggers::Include, eng::kAllLayers},
        {eng::QueryTriggers::Ignore, eng::kAllLayers},
        {eng::QueryTriggers::Include, ~eng::LayerBit(MapBuilder::GroundLayer)},
        {eng::QueryTriggers::Ignore, eng::LayerBit(MapBuilder::GroundLayer)},
    };
    // The casts draw from a generator of their own, so random draws made by the game while it
    // steps do not disturb them.
    eng::Rng rng(7);
    // casts runs on across the rounds, up to 8 x 150 = 1200, and names the failing cast in the
    // messages.
    int hits = 0, misses = 0, tankHits = 0, casts = 0;
    for (int round = 0; round < 8; ++round) {
        sim.StepSeconds(3);  // the tanks drive on between rounds
        std::vector<Vec3> tanks;
        for (const eng::Ref<Health>& r : TankRegistry::Tanks())
            if (Health* h = r.Get()) tanks.push_back(h->GetTransform().Position());
        // With no tanks the index range below would be 0 to -1.
        ASSERT_FALSE(tanks.empty());
        for (int i = 0; i < 150; ++i, ++casts) {
            // Half from beside a tank at muzzle height, half from anywhere over the playable square.
            Vec3 from;
            if (i % 2 == 0) {
                from = tanks[rng.Range(0, static_cast<int>(tanks.size()) - 1)] +
                       Vec3(rng.Range(-4.0f, 4.0f), rng.Range(1.0f, 3.0f), rng.Range(-4.0f, 4.0f));
            } else {
                const float x = rng.Range(-MapBuilder::PLAY, MapBuilder::PLAY);
                const float z = rng.Range(-MapBuilder::PLAY, MapBuilder::PLAY);
                from = {x, MapBuilder::Height(x, z) + rng.Range(0.8f, 6.0f), z};
            }
            Vec3 dir;
            if (i % 3 == 0 && tanks.size() > 1) {
                // The aim is 1 m above a tank's position. The tank drawn may be the one the start
                // lies beside, so the difference can come out close to zero, which gives no
                // direction to cast in; +X then takes its place.
                dir = tanks[rng.Range(0, static_cast<int>(tanks.size()) - 1)] + Vec3(0, 1, 0) - from;
                if (glm::dot(dir, dir) < 1e-4f) dir = Vec3(1, 0, 0);
            } else {
                const float yaw = rng.Range(0.0f, 6.2832f);
                dir = {std::sin(yaw), rng.Range(-0.35f, 0.1f), std::cos(yaw)};
            }
            const float radius = i % 4 == 0 ? rng.Range(0.2f, 2.0f) : FlameJet::kRadius;
            const float length = rng.Range(5.0f, 80.0f);
            const Filter& f = filters[i % 4];

            eng::RaycastHit nearest;
            const bool found = world.SphereCast(from, radius, dir, length, nearest, f.triggers, f.mask);
            // No step runs between the two casts, so both see the same colliders in the same
            // places.
            const std::vector<eng::RaycastHit> all = world.SphereCastAll(from, radius, dir, length, f.triggers, f.mask);
            // A fatal check, because front() below must not be called on an empty list.
            ASSERT_EQ(found, !all.empty()) << "cast " << casts;
            if (!found) {
                ++misses;
                continue;
            }
            ++hits;
            const eng::RaycastHit& first = all.front();
            EXPECT_EQ(nearest.collider, first.collider) << "cast " << casts;
            EXPECT_EQ(nearest.object, first.object) << "cast " << casts;
            // Compared without a tolerance: the pruned cast must arrive at the very same numbers
            // as the full one.
            EXPECT_EQ(nearest.distance, first.distance) << "cast " << casts;
            EXPECT_EQ(nearest.point, first.point) << "cast " << casts;
            EXPECT_EQ(nearest.normal, first.normal) << "cast " << casts;
            // A tank hit may land on a child such as a track box, so Health is looked for up the
            // parents.
            if (nearest.object && nearest.object->GetInParent<Health>()) ++tankHits;
        }
    }
    // Terrain, scenery and tanks all met, and misses too, or the comparison shows little.
    EXPECT_GT(hits, 400);
    EXPECT_GT(misses, 50);
    EXPECT_GT(tankHits, 40);
}

}  // namespace
}  // namespace game
