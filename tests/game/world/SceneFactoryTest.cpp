/*
 * Checks the two small helpers other builders can lean on: Part, which hangs a coloured primitive
 * without a collider under a parent, and Kill, which removes an object at the end of the frame.
 * Both tests drive a Sim, since raycasts and delayed destruction are checked around its steps.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

TEST(SceneFactory, PartIsAVisualPrimitiveUnderItsParent) {
    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    eng::SceneObject* hull = scene.Create("Hull");
    hull->GetTransform().SetPosition({10, 0, 0});
    // The parent is moved and turned, so a part placed in world space instead of the parent's
    // space would fail the local checks.
    hull->GetTransform().SetEulerAngles({0, 90, 0});

    // A fuel drum: 0.32 across, 1 m long, lying along the hull's Z.
    eng::SceneObject* drum =
        SceneFactory::Part(eng::PrimitiveType::Cylinder, hull->GetTransform(), {0, 1, -2},
                           {0.32f, 0.5f, 0.32f}, {90, 0, 0}, {0.2f, 0.3f, 0.1f, 1}, "Drum");
    EXPECT_EQ(drum->Name(), "Drum");
    EXPECT_EQ(drum->GetTransform().Parent(), &hull->GetTransform());
    EXPECT_EQ(drum->GetTransform().LocalPosition(), eng::Vec3(0, 1, -2));
    EXPECT_EQ(drum->GetTransform().LocalScale(), eng::Vec3(0.32f, 0.5f, 0.32f));
    // Brought back into the hull's space, where the 90 degree pitch has laid the cylinder's Y axis
    // along Z. Either direction will do, hence the absolute value.
    const eng::Vec3 axis = hull->GetTransform().InverseTransformDirection(drum->GetTransform().Up());
    EXPECT_NEAR(std::abs(axis.z), 1, 1e-5) << "the cylinder's axis lies along Z";
    // The cylinder mesh is 2 high, so a Y scale of 0.5 gives 1 m.
    EXPECT_NEAR(2 * drum->GetTransform().LocalScale().y, 1, 1e-6);

    auto* r = drum->Get<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetMesh(), eng::Primitives::Cylinder());
    EXPECT_EQ(r->GetMaterial()->GetColor(), eng::Color(0.2f, 0.3f, 0.1f, 1));
    EXPECT_EQ(drum->Get<eng::Collider>(), nullptr);

    // Rays pass through it; the same shape made as scenery (with its collider) stops them.
    sim.Step();
    eng::RaycastHit hit;
    const eng::Vec3 centre = drum->GetTransform().Position();
    // The ray runs from 5 above the centre to 5 below it.
    EXPECT_FALSE(scene.System<eng::PhysicsWorld>().Raycast(centre + eng::Vec3(0, 5, 0), {0, -1, 0}, 10, hit));
    eng::SceneObject* solid = eng::CreatePrimitive(scene, eng::PrimitiveType::Cylinder, "Solid");
    solid->GetTransform().SetPosition(centre);
    sim.Step();
    EXPECT_TRUE(scene.System<eng::PhysicsWorld>().Raycast(centre + eng::Vec3(0, 5, 0), {0, -1, 0}, 10, hit));
}

TEST(SceneFactory, KillDestroysAtTheEndOfTheFrame) {
    eng::Sim sim;
    // Null is accepted and ignored.
    SceneFactory::Kill(nullptr);
    eng::SceneObject* o = sim.GetScene().Create("Crate");
    eng::Ref<eng::SceneObject> ref(o);
    SceneFactory::Kill(o);
    EXPECT_TRUE(ref) << "still there for the rest of the frame";
    sim.Step();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace game
