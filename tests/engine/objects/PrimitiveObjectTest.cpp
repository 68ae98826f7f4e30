#include "engine/objects/PrimitiveObject.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"

namespace eng {
namespace {

// Each primitive's collider fills the shape it shows: a ray along X meets it where the mesh's
// surface is, at the scale the object is given.
TEST(PrimitiveObject, CollidersFitTheShapes) {
    struct Case {
        PrimitiveType type;
        Vec3 scale;
        float halfWidthX;  // expected surface distance from the centre along X
        float probeY;      // height of a horizontal ray that must still hit (cylinder: along its body)
    };
    const Case cases[] = {
        {PrimitiveType::Box, Vec3(2, 1, 1), 1.0f, 0.45f},
        {PrimitiveType::Sphere, Vec3(3), 1.5f, 0.0f},
        {PrimitiveType::Cylinder, Vec3(1, 2, 1), 0.5f, 1.7f},  // 4 m tall (y -2 .. 2), 1 m across
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject* o = CreatePrimitive(scene, c.type, "Piece");
        o->GetTransform().SetLocalScale(c.scale);
        ASSERT_NE(o->Get<MeshRenderer>(), nullptr);
        EXPECT_EQ(o->Get<MeshRenderer>()->GetMesh(), Primitives::Get(c.type));
        RaycastHit hit;
        PhysicsWorld& world = scene.System<PhysicsWorld>();
        ASSERT_TRUE(world.Raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), 20, hit)) << static_cast<int>(c.type);
        EXPECT_NEAR(hit.point.x, -c.halfWidthX, 1e-3f);
        EXPECT_EQ(hit.object, o);
        EXPECT_TRUE(world.Raycast(Vec3(-10, c.probeY, 0), Vec3(1, 0, 0), 20, hit));
    }
}

TEST(PrimitiveObject, WithoutColliderIsOnlySeen) {
    Scene scene;
    SceneObject* o = CreatePrimitive(scene, PrimitiveType::Box, "Dash", false);
    EXPECT_EQ(o->Get<Collider>(), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(scene.System<PhysicsWorld>().Raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), 20, hit));
}

}  // namespace
}  // namespace eng
