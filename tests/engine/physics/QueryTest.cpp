#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace eng {
namespace {

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, AllHitsRayThroughTwoBoxesAndATriggerIsSortedAndFiltersTriggers) {
    BoxCollider* near = Box("Near", {0, 0, 5});
    BoxCollider* far = Box("Far", {0, 0, 10});
    BoxCollider* trigger = Box("Zone", {0, 0, 7.5f}, Vec3(2));
    trigger->SetTrigger(true);

    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20, hits, QueryTriggers::Include), 3);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, trigger);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
    EXPECT_EQ(hits[2].object, &far->Object());
    EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);

    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20, hits, QueryTriggers::Ignore), 2);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, far);

    // The nearest hit between the boxes is the trigger only when triggers count.
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 6}, {0, 0, 1}, 20, hit, QueryTriggers::Include));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    ASSERT_TRUE(world.Raycast({0, 0, 6}, {0, 0, 1}, 20, hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4, hit));  // too short

    // A layer left out of the mask is not seen.
    near->SetLayer(5);
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20, hits, QueryTriggers::Ignore, ~LayerBit(5)), 1);
    EXPECT_EQ(hits[0].collider, far);
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20, hits, QueryTriggers::Ignore, LayerBit(5)), 1);
    EXPECT_EQ(hits[0].collider, near);
}

TEST_F(QueryTest, OverlapIsAnExactShapeTestNotABoundingBoxTest) {
    BoxCollider* box = Box("Rotated", {0, 0, 0}, Vec3(2), {0, 45, 0});
    const Bounds b = box->WorldBounds();
    EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 0.01f);

    // Inside the bounding box near its corner, but 0.35 m from the rotated box's face.
    const Vec3 nearCorner{1.1f, 0, 1.1f};
    ASSERT_TRUE(b.Contains(nearCorner + Vec3(0.2f)));
    EXPECT_TRUE(world.OverlapSphere(nearCorner, 0.2f).empty());
    // Touching the face.
    const std::vector<Collider*> touching = world.OverlapSphere({0.75f, 0, 0.75f}, 0.2f);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], box);

    BoxCollider* zone = Box("Zone", {5, 0, 0}, Vec3(4));
    zone->SetTrigger(true);
    EXPECT_EQ(world.OverlapSphere({5, 0, 0}, 0.5f, QueryTriggers::Include).size(), 1u);
    EXPECT_TRUE(world.OverlapSphere({5, 0, 0}, 0.5f, QueryTriggers::Ignore).empty());
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    // Passing beside the wall, the sphere still touches it by its radius.
    EXPECT_TRUE(world.SphereCast({2.3f, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_FALSE(world.SphereCast({2.6f, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
}

// Boxes, spheres and capsules, standalone or parts of a body, are met exactly; a mesh still goes
// through Bullet's own cast. The every-hit cast lists each once, nearest first, with the filters of
// the nearest-hit cast, whose hit is the first of the list.
TEST_F(QueryTest, SphereCastsMeetBodyPartsSceneryAndMeshesInOrder) {
    SceneObject* hull = scene.Create("Hull");
    hull->GetTransform().SetPosition({0, 0, 5});
    BoxCollider* hullBox = hull->Add<BoxCollider>(Vec3(2, 1, 3));
    RigidBody* rb = hull->Add<RigidBody>();
    rb->SetKinematic(true);
    BoxCollider* turret = Box("Turret", {0, 1.2f, 0.5f}, Vec3(1), Vec3(0, 30, 0), &hull->GetTransform());
    SceneObject* tree = scene.Create("Tree");
    tree->GetTransform().SetPosition({0.2f, 0, 10});
    CapsuleCollider* trunk = tree->Add<CapsuleCollider>(0.3f, 3.0f, 1);
    SphereCollider* rock = Ball("Rock", {0, -0.4f, 15}, 0.6f);
    BoxCollider* zone = Box("Zone", {0, 0, 20});
    zone->SetTrigger(true);
    auto quad = std::make_shared<MeshData>();
    quad->vertices = {{-3, -3, 0}, {3, -3, 0}, {-3, 3, 0}, {3, 3, 0}};
    quad->indices = {0, 1, 2, 1, 3, 2};
    SceneObject* screen = scene.Create("Screen");
    screen->GetTransform().SetPosition({0, 0, 25});
    MeshCollider* sheet = screen->Add<MeshCollider>(quad);

    // The rock's top is 0.2 m above the path's axis: the 0.5 m sphere meets it 0.3 m off centre.
    const float rockAt = 15 - std::sqrt(1.1f * 1.1f - 0.4f * 0.4f);
    const std::vector<RaycastHit> all = world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 30);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].collider, hullBox);
    EXPECT_NEAR(all[0].distance, 3.0f, 1e-4f);
    EXPECT_NEAR(all[0].point.z, 3.5f, 1e-4f);
    EXPECT_NEAR(all[0].normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(all[1].collider, trunk);
    EXPECT_NEAR(all[1].distance, 10 - std::sqrt(0.8f * 0.8f - 0.2f * 0.2f), 1e-4f);
    EXPECT_EQ(all[2].collider, rock);
    EXPECT_NEAR(all[2].distance, rockAt, 1e-4f);
    EXPECT_NEAR(all[2].normal.y, 0.4f / 1.1f, 1e-4f);
    EXPECT_EQ(all[3].collider, zone);
    EXPECT_NEAR(all[3].distance, 19.0f, 1e-4f);
    EXPECT_EQ(all[4].collider, sheet);
    EXPECT_NEAR(all[4].distance, 24.5f, 2e-3f);

    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 30, hit));
    EXPECT_EQ(hit.collider, hullBox);
    EXPECT_EQ(hit.distance, all[0].distance);
    // Over the hull, the turret (a part turned 30 degrees) is what the sphere meets.
    ASSERT_TRUE(world.SphereCast({0, 1.3f, 0}, 0.3f, {0, 0, 1}, 30, hit));
    EXPECT_EQ(hit.collider, turret);
    EXPECT_EQ(hit.object, &turret->Object());
    // Filters: triggers and layers, the mesh found past what is left out.
    ASSERT_TRUE(world.SphereCast({0, 0, 17}, 0.5f, {0, 0, 1}, 30, hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, sheet);
    hullBox->SetLayer(6);
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 30, hit, QueryTriggers::Include, ~LayerBit(6)));
    EXPECT_EQ(hit.collider, trunk);
    EXPECT_EQ(world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 30, QueryTriggers::Ignore, ~LayerBit(6)).size(),
              3u);

    // Starting inside the tree's reach: moving on into it hits at once, moving away does not.
    ASSERT_TRUE(world.SphereCast({0.2f, 1, 9.5f}, 0.5f, {0, 0, 1}, 3, hit));
    EXPECT_EQ(hit.collider, trunk);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    EXPECT_FALSE(world.SphereCast({0.2f, 1, 9.5f}, 0.5f, {0, 0, -1}, 1, hit));
    const std::vector<RaycastHit> fromInside = world.SphereCastAll({0.2f, 1, 9.5f}, 0.5f, {0, 0, 1}, 10);
    ASSERT_FALSE(fromInside.empty());
    EXPECT_EQ(fromInside[0].collider, trunk);
    EXPECT_EQ(fromInside[0].distance, 0.0f);
}

TEST_F(QueryTest, ARayThatHitsAChildColliderNamesTheChild) {
    SceneObject* hull = scene.Create("Hull");
    hull->Add<BoxCollider>(Vec3(2, 1, 3));
    RigidBody* rb = hull->Add<RigidBody>();
    rb->SetKinematic(true);
    BoxCollider* turret = Box("Turret", {0, 1, 0}, Vec3(1), Vec3(0), &hull->GetTransform());
    EXPECT_EQ(turret->AttachedBody(), rb);

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, turret);
    EXPECT_EQ(hit.object, &turret->Object());
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    ASSERT_TRUE(world.Raycast({0, 0, -10}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.object, hull);

    // The child moves with the body and with its own local transform.
    hull->GetTransform().SetPosition({10, 0, 0});
    turret->GetTransform().SetLocalPosition({0, 2, 0});
    ASSERT_TRUE(world.Raycast({10, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, turret);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
}

TEST_F(QueryTest, AllHitsRayCanLeaveOutOneBodyAndWhatMovesWithIt) {
    SceneObject* hull = scene.Create("Hull");
    hull->GetTransform().SetPosition({0, 2, 0});
    hull->Add<BoxCollider>(Vec3(2, 1, 3));
    RigidBody* rb = hull->Add<RigidBody>();
    rb->SetKinematic(true);
    Box("Turret", {0, 1, 0}, Vec3(1), Vec3(0), &hull->GetTransform());
    BoxCollider* ground = Box("Ground", {0, -1, 0}, Vec3(20, 1, 20));
    SceneObject* other = scene.Create("Other");
    other->GetTransform().SetPosition({0, 0.5f, 0});
    BoxCollider* otherBox = other->Add<BoxCollider>(Vec3(0.5f));
    other->Add<RigidBody>()->SetKinematic(true);

    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.RaycastAll({0, 10, 0}, {0, -1, 0}, 20, hits), 4);
    ASSERT_EQ(world.RaycastAll({0, 10, 0}, {0, -1, 0}, 20, hits, QueryTriggers::Include, kAllLayers, rb), 2);
    EXPECT_EQ(hits[0].collider, otherBox) << "another body stays in";
    EXPECT_EQ(hits[1].collider, ground);
    EXPECT_NEAR(hits[1].point.y, -0.5f, 1e-3f);
}

TEST_F(QueryTest, ScaledAndMovedCollidersAreHitWhereTheyAppear) {
    struct Case {
        const char* name;
        Vec3 rayOrigin, rayDir;
        float distance;
    };
    // A box of size 1 under a parent scaled (2, 1, 1), itself scaled (1, 3, 0.5) and offset 1 up:
    // world extents x ±1, y -0.5..2.5, z ±0.25. A sphere of radius 0.5 scaled (1, 4, 1) takes the
    // largest axis: radius 2.
    SceneObject* parent = scene.Create("Parent");
    parent->GetTransform().SetLocalScale({2, 1, 1});
    BoxCollider* box = Box("Slab", {0, 1, 0}, Vec3(1), Vec3(0), &parent->GetTransform());
    box->GetTransform().SetLocalScale({1, 3, 0.5f});
    SphereCollider* ball = Ball("Ball", {20, 0, 0}, 0.5f);
    ball->GetTransform().SetLocalScale({1, 4, 1});
    CapsuleCollider* capsule = scene.Create("Pill")->Add<CapsuleCollider>(0.5f, 2.0f, 2);  // along Z
    capsule->GetTransform().SetPosition({-20, 0, 0});
    capsule->GetTransform().SetLocalScale({1, 1, 3});  // 6 m long, radius 0.5

    const Case cases[] = {
        {"box from +x", {10, 0, 0}, {-1, 0, 0}, 9.0f},
        {"box from above", {0, 10, 0}, {0, -1, 0}, 7.5f},
        {"box from -z", {0, 0, -10}, {0, 0, 1}, 9.75f},
        {"sphere from +x", {30, 0, 0}, {-1, 0, 0}, 8.0f},
        {"sphere from above", {20, 10, 0}, {0, -1, 0}, 8.0f},
        {"capsule from +z", {-20, 0, 10}, {0, 0, -1}, 7.0f},
        {"capsule from +x", {-10, 0, 0}, {-1, 0, 0}, 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(c.rayOrigin, c.rayDir, 50, hit)) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.name;
    }

    // Moving, rescaling and resizing a static collider moves it in the world.
    parent->GetTransform().SetPosition({0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 5}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, box);
    parent->GetTransform().SetLocalScale({4, 1, 1});
    ASSERT_TRUE(world.Raycast({10, 0, 5}, {-1, 0, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 0.01f);
    box->SetSize({0.5f, 1, 1});
    ASSERT_TRUE(world.Raycast({10, 0, 5}, {-1, 0, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
}

TEST_F(QueryTest, MeshColliderIsHitOnItsTriangles) {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    SceneObject* ground = scene.Create("Terrain");
    ground->GetTransform().SetLocalScale({10, 2, 10});
    ground->GetTransform().SetPosition({0, -1, 0});
    MeshCollider* collider = ground->Add<MeshCollider>(mesh);
    std::vector<RaycastHit> hits;
    ASSERT_GE(world.RaycastAll({9, 6, -9}, {0, -1, 0}, 18, hits), 1);
    EXPECT_EQ(hits[0].collider, collider);
    EXPECT_NEAR(hits[0].point.y, -1.0f, 1e-3f);
    EXPECT_NEAR(std::abs(hits[0].normal.y), 1.0f, 1e-3f);
    EXPECT_EQ(world.RaycastAll({11, 6, 0}, {0, -1, 0}, 18, hits), 0);
}

// An n × n grid of bumpy heights 1 m apart, each cell split from its next-column to its next-row
// corner (the split Bullet's height field uses).
std::shared_ptr<MeshData> BumpyGrid(int n) {
    auto grid = std::make_shared<MeshData>();
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            grid->vertices.push_back(
                {col * 1.0f, std::sin(col * 1.3f) * std::cos(row * 0.7f) * 2, row * 1.0f});
    for (int row = 0; row + 1 < n; ++row)
        for (int col = 0; col + 1 < n; ++col) {
            const uint32_t i = row * n + col;
            grid->indices.insert(grid->indices.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
        }
    return grid;
}

TEST_F(QueryTest, GridMeshAsHeightfieldHasTheSameTrianglesAsTheTriangleTree) {
    const int n = 21;
    const std::shared_ptr<MeshData> grid = BumpyGrid(n);
    // Both placed, scaled and turned alike, far apart.
    MeshCollider* colliders[2];
    for (int k = 0; k < 2; ++k) {
        SceneObject* o = scene.Create("Terrain");
        o->GetTransform().SetPosition({k * 100.0f - 10, 3, -10});
        o->GetTransform().SetLocalScale({1.5f, 0.8f, 1.2f});
        colliders[k] = o->Add<MeshCollider>();
        colliders[k]->SetUseHeightfield(k == 1);
        colliders[k]->SetMesh(grid);
    }
    EXPECT_FALSE(colliders[0]->StoredAsHeightfield());
    ASSERT_TRUE(colliders[1]->StoredAsHeightfield());

    Rng rng(3);
    for (int i = 0; i < 300; ++i) {
        const Vec3 p{rng.Range(-9.9f, 19.9f), 10, rng.Range(-9.9f, 13.9f)};
        RaycastHit a, b;
        ASSERT_TRUE(world.Raycast(p, {0, -1, 0}, 30, a));
        ASSERT_TRUE(world.Raycast(p + Vec3(100, 0, 0), {0, -1, 0}, 30, b));
        EXPECT_EQ(a.collider, colliders[0]);
        EXPECT_EQ(b.collider, colliders[1]);
        EXPECT_NEAR(a.point.y, b.point.y, 1e-3f) << "at " << p.x << ", " << p.z;
        EXPECT_NEAR(std::abs(glm::dot(a.normal, b.normal)), 1.0f, 1e-3f);
    }
    // The other split is not a height field of Bullet's kind: it keeps the triangle tree.
    auto flipped = std::make_shared<MeshData>(*grid);
    for (size_t t = 0; t < flipped->indices.size(); t += 6) {
        const uint32_t i = flipped->indices[t], w = n;
        const uint32_t cell[6] = {i, i + w, i + w + 1, i, i + w + 1, i + 1};
        std::copy(cell, cell + 6, flipped->indices.begin() + t);
    }
    colliders[1]->SetMesh(flipped);
    EXPECT_FALSE(colliders[1]->StoredAsHeightfield());
}

TEST_F(QueryTest, SphereSweepsOverAHeightfieldFindWhatTheTriangleTreeFinds) {
    // The height field hands a sweep only the cells near its path; the tree tests every triangle
    // in the path's box. Long, low, slanted sweeps over a scaled and turned terrain must agree.
    const std::shared_ptr<MeshData> grid = BumpyGrid(41);
    MeshCollider* colliders[2];
    for (int k = 0; k < 2; ++k) {
        SceneObject* o = scene.Create("Terrain");
        o->GetTransform().SetPosition({k * 200.0f - 20, 3, -20});
        o->GetTransform().SetLocalEulerAngles({0, 30, 0});
        o->GetTransform().SetLocalScale({1.5f, 0.8f, 1.2f});
        colliders[k] = o->Add<MeshCollider>();
        colliders[k]->SetUseHeightfield(k == 1);
        colliders[k]->SetMesh(grid);
    }
    ASSERT_TRUE(colliders[1]->StoredAsHeightfield());

    Rng rng(11);
    int hits = 0, misses = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 p{rng.Range(-30.0f, 50.0f), rng.Range(1.0f, 7.0f), rng.Range(-50.0f, 30.0f)};
        const float yaw = rng.Range(0.0f, 6.2832f);
        const Vec3 dir{std::sin(yaw), rng.Range(-0.4f, 0.15f), std::cos(yaw)};
        const float radius = rng.Range(0.2f, 1.5f), length = rng.Range(3.0f, 60.0f);
        RaycastHit a, b;
        const bool hitA = world.SphereCast(p, radius, dir, length, a);
        const bool hitB = world.SphereCast(p + Vec3(200, 0, 0), radius, dir, length, b);
        ASSERT_EQ(hitA, hitB) << "sweep " << i << " from " << p.x << ", " << p.y << ", " << p.z;
        if (!hitA) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_EQ(a.collider, colliders[0]);
        EXPECT_EQ(b.collider, colliders[1]);
        EXPECT_NEAR(a.distance, b.distance, 0.01f) << "sweep " << i;
    }
    // Both kinds well represented, or the comparison shows little.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 50);
}

TEST_F(QueryTest, BadInputIsRefusedWithOneWarning) {
    Box("Wall", {0, 0, 5});
    LogCapture log;
    Log::ForgetOnceKeys();
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    const float nan = std::nanf("");
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10, hit));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 0, hit));
    EXPECT_EQ(world.RaycastAll({nan, 0, 0}, {0, 0, 1}, 10, hits), 0);
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 0, hit));
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0, {0, 0, 1}, 10, hit));
    EXPECT_TRUE(world.OverlapSphere({0, nan, 0}, 1).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);  // ray, sphere cast, radius, overlap: once each

    // A zero scale keeps the collider out; a NaN position leaves it where it was.
    BoxCollider* flat = Box("Flat", {0, 0, -5});
    flat->GetTransform().SetLocalScale({1, 0, 1});
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}, 10, hit));
    flat->GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, -1}, 10, hit));
    flat->GetTransform().SetPosition({nan, 0, 0});
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, -1}, 10, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    sim.Step(3);
    EXPECT_TRUE(log.Contains("non-finite pose"));
    EXPECT_TRUE(log.Contains("zero or non-finite scale"));
}

}  // namespace
}  // namespace eng
