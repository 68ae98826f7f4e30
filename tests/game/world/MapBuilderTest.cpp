/*
 * Checks the generated map from its height formula up to whole builds. Some tests call
 * MapBuilder's static functions directly: the ground height, the speed multiplier made from
 * patches, slope and rain, and the ground texture. Others run Build into the fixture's scene and
 * read the result back through root object names, ray casts or the static SpeedPatches and Bushes
 * lists. Those lists and Weather::Current do not belong to a scene, so the fixture resets them
 * before each test. A test that needs a certain layout seeds the shared generator through
 * SeedForLayout before it calls Build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/MapBuilder.h"
#include "game/world/MapScenery.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;

// The height before flattening, written out a second time so that a changed constant in MapBuilder
// shows up as a failure. A broad wave of up to 4.5 m carries a finer one of up to 1.1 m, which
// gives the 5.6 m ceiling used below.
float RawHeight(float x, float z) {
    return 4.5f * eng::Noise::Perlin((x + 1000) * 0.012f, (z + 1000) * 0.012f) +
           1.1f * eng::Noise::Perlin((x + 327) * 0.05f, (z - 211) * 0.05f);
}

class MapBuilderTest : public ::testing::Test {
protected:
    // Weather and both lists are static: values left by an earlier test would change the speeds
    // and counts measured here.
    void SetUp() override {
        Weather::Current = WeatherKind::Clear;
        MapBuilder::SpeedPatches.clear();
        MapBuilder::Bushes.clear();
    }
    void TearDown() override { Weather::Current = WeatherKind::Clear; }

    // Searches the root objects only and keeps their order in the scene, which the bush test
    // relies on. No match gives an empty list.
    std::vector<eng::SceneObject*> Named(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        for (eng::SceneObject* root : scene.Roots())
            if (root->Name() == name) out.push_back(root);
        return out;
    }

    eng::Scene scene;
};

TEST_F(MapBuilderTest, HeightIsFlattenedNearTheCentreOnly) {
    EXPECT_NEAR(MapBuilder::Height(0, 0), 0.3f * RawHeight(0, 0), 1e-5f);
    EXPECT_NEAR(MapBuilder::Height(3, -4), 0.3f * RawHeight(3, -4), 1e-5f);  // 5 m out: still flat
    // 18 m out is half-way through the blend from 0.3 to 1, so 0.3 + 0.7 * 0.5 = 0.65 of the raw
    // height is left.
    EXPECT_NEAR(MapBuilder::Height(18, 0), (0.3f + 0.7f * 0.5f) * RawHeight(18, 0), 1e-5f);
    for (Vec3 p : {Vec3(30, 0, 0), Vec3(-40, 0, 25), Vec3(200, 0, -300)})
        EXPECT_NEAR(MapBuilder::Height(p.x, p.z), RawHeight(p.x, p.z), 1e-5f);
    // A diagonal sweep through the flattened centre and the full relief: the ground must not dip
    // below zero or rise above 4.5 + 1.1 m.
    for (float x = -140; x <= 140; x += 7) {
        const float h = MapBuilder::Height(x, x * 0.5f);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 5.6f + 1e-3f);
    }
}

TEST_F(MapBuilderTest, StrongestPatchWinsAndTiesKeepTheEarlier) {
    const Vec3 up(0, 1, 0);  // no horizontal heading: no slope test
    MapBuilder::SpeedPatches = {{Vec3(0), 5, 1.2f}, {Vec3(1, 0, 0), 5, 0.55f}};
    // Both circles cover this point. Strength is the distance from 1, so 0.55 (0.45 away) beats
    // 1.2 (0.2 away) although it is listed second.
    EXPECT_FLOAT_EQ(MapBuilder::TerrainSpeedMul(Vec3(0.5f, 0, 0), up), 0.55f);
    // 4.8 m from the first centre but 5.8 m from the second, so just one 5 m circle reaches it.
    EXPECT_FLOAT_EQ(MapBuilder::TerrainSpeedMul(Vec3(-4.8f, 0, 0), up), 1.2f);  // only the road
    EXPECT_FLOAT_EQ(MapBuilder::TerrainSpeedMul(Vec3(0, 0, 20), up), 1.0f);
    MapBuilder::SpeedPatches = {{Vec3(0), 5, 1.2f}, {Vec3(0), 5, 0.8f}};
    EXPECT_FLOAT_EQ(MapBuilder::TerrainSpeedMul(Vec3(0), up), 1.2f);
}

TEST_F(MapBuilderTest, UphillCostsSpeedDownhillDoesNot) {
    // The steepest climb along X on a sweep of the map, driven both ways.
    Vec3 best(0);
    float bestSlope = 0;
    for (float x = -130; x < 130; x += 1.3f)
        for (float z = -130; z < 130; z += 5.1f) {
            // The step must equal the 2.5 m that TerrainSpeedMul looks ahead; with another
            // distance the comparison below would not hold.
            const float slope = (MapBuilder::Height(x + 2.5f, z) - MapBuilder::Height(x, z)) / 2.5f;
            if (slope > bestSlope) bestSlope = slope, best = Vec3(x, 0, z);
        }
    // Guards against a sweep that found no real hill, where the uphill checks would pass without
    // testing anything.
    ASSERT_GT(bestSlope, 0.05f);
    // A slope takes 1.1 times its value off the multiplier: a rise of 0.25 m over 2.5 m is a slope
    // of 0.1 and leaves 0.89. No patch or rain mixes in, since SetUp cleared them.
    EXPECT_NEAR(MapBuilder::TerrainSpeedMul(best, Vec3(1, 0, 0)), 1 - 1.1f * bestSlope, 1e-5f);
    EXPECT_NEAR(MapBuilder::TerrainSpeedMul(best, Vec3(3, 0, 0)), 1 - 1.1f * bestSlope, 1e-5f);  // any length
    const Vec3 top = best + Vec3(2.5f, 0, 0);  // from the top, heading back down
    // Looking 2.5 m ahead from here lands on the foot of the same climb. The ground falls, and a
    // descent must give exactly 1, with no bonus.
    EXPECT_FLOAT_EQ(MapBuilder::TerrainSpeedMul(top, Vec3(-1, 0, 0)), 1.0f);
}

TEST_F(MapBuilderTest, RainScalesBeforeTheFinalClamp) {
    Weather::Current = WeatherKind::Rain;
    MapBuilder::SpeedPatches = {{Vec3(0), 200, 1.2f}};
    // The patch gives 1.2 and rain takes a fifth of it: 1.2 * 0.8 = 0.96. The heading is vertical,
    // so slope plays no part.
    EXPECT_NEAR(MapBuilder::TerrainSpeedMul(Vec3(0), Vec3(0, 1, 0)), 0.96f, 1e-6f);
    // A 500 m radius covers the whole sweep, so each sample starts from 0.55 * 0.8 = 0.44 before
    // any uphill loss. Whatever the heading, the result must stay at or above the floor of 0.25.
    MapBuilder::SpeedPatches = {{Vec3(0), 500, 0.55f}};
    float lowest = 2;
    for (float x = -130; x < 130; x += 3.3f)
        for (Vec3 dir : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)})
            lowest = std::min(lowest, MapBuilder::TerrainSpeedMul(Vec3(x, 0, x * 0.7f), dir));
    EXPECT_GE(lowest, 0.25f);
}

TEST_F(MapBuilderTest, GroundTextureIsDirtInTheWestAndGrassInTheEast) {
    // Three rows, near both ends and in the middle, because the change from dirt to grass runs
    // along x and must hold for the whole height of the texture.
    for (int y : {10, 128, 250}) {
        const eng::Color west = MapBuilder::GroundTexel(3, y), east = MapBuilder::GroundTexel(252, y);
        EXPECT_GT(east.g - east.r, 0.08f);             // grass is green
        EXPECT_LT(std::abs(west.g - west.r), 0.051f);  // dirt is grey-brown
        EXPECT_EQ(east.a, 1);
    }
}

TEST_F(MapBuilderTest, BorderDashesAndWalls) {
    MapBuilder::Build(scene);
    const auto dashes = Named("BorderDash");
    ASSERT_EQ(dashes.size(), 43u * 4);
    float minX = 1e9f, maxX = -1e9f;
    for (auto* d : dashes) {
        const Vec3 p = d->GetTransform().Position();
        // Measures one of the four sides. 43 evenly spaced dashes from -85 to 83 span 168 m, which
        // is 42 gaps of 4 m; the corner at 85 is left to the next side.
        if (std::abs(p.z - 85) < 1e-3f) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        // Dashes are mere markings to drive across, while the four walls below must have
        // colliders.
        EXPECT_EQ(d->Get<eng::Collider>(), nullptr);
    }
    EXPECT_FLOAT_EQ(minX, -85);
    EXPECT_FLOAT_EQ(maxX, 83);
    const auto walls = Named("BorderWall");
    ASSERT_EQ(walls.size(), 4u);
    for (auto* w : walls) EXPECT_NE(w->Get<eng::Collider>(), nullptr);
    ASSERT_EQ(Named("Terrain").size(), 1u);
}

TEST_F(MapBuilderTest, TerrainColliderIsTheHeightFunction) {
    MapBuilder::Build(scene);
    auto* collider = Named("Terrain").at(0)->Get<eng::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->StoredAsHeightfield());
    eng::PhysicsWorld& world = scene.System<eng::PhysicsWorld>();
    for (int i : {0, 37, 95, 151, 189})  // a ray exactly on the far rim may slip past the field
        for (int j : {3, 95, 188}) {
            // Maps a grid index to metres: 0 gives -MAP and GRID gives +MAP. The rays thus fall on
            // grid points, where the triangles touch the height function; between them a flat
            // triangle would differ from the curved ground.
            const float x = (static_cast<float>(j) / MapBuilder::GRID * 2 - 1) * MapBuilder::MAP;
            const float z = (static_cast<float>(i) / MapBuilder::GRID * 2 - 1) * MapBuilder::MAP;
            std::vector<eng::RaycastHit> hits;
            // The ray starts at 20 m, above the 5.6 m ceiling, and ends at -20 m. It gathers all
            // hits rather than the nearest, because scenery may stand on the terrain at that spot.
            world.RaycastAll(Vec3(x, 20, z), Vec3(0, -1, 0), 40, hits);
            bool found = false;
            for (const auto& h : hits) {
                if (h.object->Name() != "Terrain") continue;
                found = true;
                EXPECT_NEAR(h.point.y, MapBuilder::Height(x, z), 1e-3f) << x << " " << z;
            }
            EXPECT_TRUE(found) << x << " " << z;
        }
}

// The drawn terrain: tiles that together are the collider's grid, each with coarser meshes whose
// points lie on the height function and whose skirts hang below every edge.
TEST_F(MapBuilderTest, TerrainTilesCoverTheGridAndCoarserOnesStayOnTheGround) {
    MapBuilder::Build(scene);
    std::vector<eng::SceneObject*> tiles;
    for (const eng::Transform* child : Named("Terrain").at(0)->GetTransform().Children())
        tiles.push_back(&child->Object());
    // The terrain's children must be its tiles and nothing else, since the loops below treat each
    // child as a tile with a renderer.
    ASSERT_EQ(tiles.size(), static_cast<size_t>(MapBuilder::TerrainTiles * MapBuilder::TerrainTiles));
    eng::SceneObject* terrain = Named("Terrain").at(0);
    EXPECT_EQ(terrain->Get<eng::MeshRenderer>(), nullptr) << "drawn by its tiles";
    size_t surface = 0;
    for (eng::SceneObject* tile : tiles) {
        EXPECT_EQ(tile->GetTransform().Parent(), &terrain->GetTransform());
        EXPECT_EQ(tile->Get<eng::Collider>(), nullptr);
        const auto* r = tile->Get<eng::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->Lods().size(), 2u);
        const eng::Mesh& fine = *r->GetMesh();
        int previous = fine.TriangleCount();
        for (const auto& lod : r->Lods()) {
            // Each level must have fewer triangles than the one before it, starting from the fine
            // mesh; a level that saves nothing fails.
            EXPECT_LT(lod.mesh->TriangleCount(), previous);
            previous = lod.mesh->TriangleCount();
            // Within the fine mesh's bounds (culling uses those), and every point on the ground
            // or on a skirt straight below it.
            const eng::Bounds& b = fine.GetBounds();
            for (const Vec3& v : lod.mesh->Vertices()) {
                EXPECT_TRUE(v.x >= b.min.x - 1e-3f && v.x <= b.max.x + 1e-3f && v.z >= b.min.z - 1e-3f &&
                            v.z <= b.max.z + 1e-3f && v.y >= b.min.y - 1e-3f);
                // A surface point has a drop of 0 and the lower edge of a skirt a drop of 1.5 m.
                // Anything between means that a coarse mesh left the ground.
                const float ground = MapBuilder::Height(v.x, v.z), drop = ground - v.y;
                EXPECT_TRUE(std::abs(drop) < 1e-3f || std::abs(drop - 1.5f) < 1e-3f) << v.x << " " << v.z;
            }
        }
        // The fine mesh: one tile's share of the grid's cells plus a skirt of two triangles per
        // edge cell.
        const int cells = MapBuilder::GRID / MapBuilder::TerrainTiles;
        // For example, 4 cells a side would give 4 * 4 * 2 = 32 surface triangles and 4 * 4 * 2 =
        // 32 for the skirts.
        EXPECT_EQ(fine.TriangleCount(), cells * cells * 2 + 4 * cells * 2);
        surface += static_cast<size_t>(cells * cells * 2);
    }
    // Holds only if TerrainTiles divides GRID without a remainder. With 10 cells and 3 tiles, the
    // integer division would give 9 * 3 * 3 * 2 = 162 triangles instead of 200.
    EXPECT_EQ(surface, static_cast<size_t>(MapBuilder::GRID * MapBuilder::GRID * 2));
    // Normals of the whole grid: a tile's edge shades as its neighbour's.
    const auto* a = tiles[0]->Get<eng::MeshRenderer>()->GetMesh().get();
    const auto* b = tiles[1]->Get<eng::MeshRenderer>()->GetMesh().get();
    const int m = MapBuilder::GRID / MapBuilder::TerrainTiles + 1;
    for (int row = 0; row < m; ++row) {
        // Surface vertices come first in the mesh, row by row with m in each. The last column of
        // tile 0 must meet the first column of tile 1, so these two are neighbours along x.
        const size_t ia = static_cast<size_t>(row * m + m - 1), ib = static_cast<size_t>(row * m);
        EXPECT_NEAR(a->Vertices()[ia].x, b->Vertices()[ib].x, 1e-4f);
        // The dot product of two unit normals is 1 only when they point the same way; a difference
        // would show as a visible seam in the lighting.
        EXPECT_NEAR(glm::dot(a->Normals()[ia], b->Normals()[ib]), 1.0f, 1e-5f) << row;
    }
}

TEST(MeshRendererLods, TheCoarsestReachedByTheDistance) {
    eng::MeshRenderer r;
    auto fine = std::make_shared<eng::Mesh>(), mid = std::make_shared<eng::Mesh>(),
         coarse = std::make_shared<eng::Mesh>();
    r.SetMesh(fine);
    EXPECT_EQ(r.MeshAt(500), fine.get());
    // Each entry takes over at its own distance, that value included: 29.9 still draws the fine
    // mesh, 30 the middle one, and from 70 on the coarse one.
    r.SetLods({{30, mid}, {70, coarse}});
    EXPECT_EQ(r.MeshAt(0), fine.get());
    EXPECT_EQ(r.MeshAt(29.9f), fine.get());
    EXPECT_EQ(r.MeshAt(30), mid.get());
    EXPECT_EQ(r.MeshAt(100), coarse.get());
    r.SetMesh(fine);
    EXPECT_TRUE(r.Lods().empty()) << "a new mesh drops the old stand-ins";
}

// The first draw of a seeded build chooses the layout: find a seed for each.
uint64_t SeedForLayout(int layout) {
    // The search has no upper limit, so it ends only for a layout that Range(0, 5) can return, 0
    // to 4. The private generator leaves the shared one untouched.
    for (uint64_t seed = 1;; ++seed) {
        eng::Rng probe(seed);
        if (probe.Range(0, 5) == layout) return seed;
    }
}

TEST_F(MapBuilderTest, SecondBuildStartsEmpty) {
    eng::Random::Seed(SeedForLayout(1));
    MapBuilder::Build(scene);
    EXPECT_EQ(MapBuilder::Bushes.size(), 38u);
    const size_t patches = MapBuilder::SpeedPatches.size();
    // Clearing the scene removes the objects, while the lists belong to MapBuilder. If Build
    // appended without emptying them first, 76 bushes would be counted below.
    scene.Clear();
    eng::Random::Seed(SeedForLayout(1));
    MapBuilder::Build(scene);
    EXPECT_EQ(MapBuilder::Bushes.size(), 38u);
    EXPECT_EQ(MapBuilder::SpeedPatches.size(), patches);
}

TEST_F(MapBuilderTest, BushesAreRecordedWhereTheyStand) {
    eng::Random::Seed(SeedForLayout(2));
    MapBuilder::Build(scene);
    const auto bushes = Named("Bush");
    ASSERT_EQ(bushes.size(), MapBuilder::Bushes.size());
    for (size_t i = 0; i < bushes.size(); ++i) {
        // Compares by index, so Build must add to the list in the same order in which it creates
        // the bushes.
        EXPECT_EQ(bushes[i]->GetTransform().Position(), MapBuilder::Bushes[i]);
        EXPECT_TRUE(bushes[i]->GetAllInChildren<eng::Collider>().empty());  // a bush blocks nothing
    }
}

TEST_F(MapBuilderTest, EveryLayoutAndItsScatters) {
    for (int layout = 0; layout < 5; ++layout) {
        SCOPED_TRACE(layout);
        scene.Clear();
        eng::Random::Seed(SeedForLayout(layout));
        MapBuilder::Build(scene);
        EXPECT_EQ(MapBuilder::LastLayout(), layout);
        for (auto* barrel : Named("Barrel")) {
            const Vec3 p = barrel->GetTransform().Position();
            // Only a barrel close on both axes is in the clearing: (0, 20) is allowed, (5, 5) is
            // not.
            EXPECT_FALSE(std::abs(p.x) < 9 && std::abs(p.z) < 9);
            EXPECT_NEAR(p.y - MapBuilder::Height(p.x, p.z), 0.9f, 1e-4f);
        }
        const auto crates = Named("AmmoCrate");
        EXPECT_LE(crates.size(), 4u * 3);
        int mud = 0;
        // Adds one for each patch with the mud multiplier; road and sand patches use other values
        // and do not count.
        for (const auto& patch : MapBuilder::SpeedPatches) mud += patch.mul == 0.55f;
        if (layout == 4) {
            EXPECT_EQ(mud, 0);
        } else {
            // An upper bound only: up to 6 candidates are drawn, and those that land in the
            // clearing are dropped.
            EXPECT_LE(mud, 6);
        }
    }
}

}  // namespace
}  // namespace game
