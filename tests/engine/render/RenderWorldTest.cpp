/*
 * Checks that the render world's lists follow the components of a scene. A component is listed
 * while it is enabled and its object and that object's ancestors are active, so no test adds to a
 * list by hand. Cameras come back sorted by depth.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Sim.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"

namespace eng {
namespace {

template <typename T>
bool Holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(RenderWorldTest, HoldsExactlyTheActiveEnabledComponents) {
    Sim sim;
    Scene& scene = sim.GetScene();
    RenderWorld& world = scene.System<RenderWorld>();
    SceneObject* parent = scene.Create("Tank");
    SceneObject* part = scene.Create("Hull", &parent->GetTransform());
    auto* mr = part->Add<MeshRenderer>();
    auto* light = part->Add<Light>();
    auto* trail = part->Add<TrailRenderer>();
    EXPECT_TRUE(Holds(world.Renderers(), mr));
    EXPECT_TRUE(Holds(world.Lights(), light));
    EXPECT_TRUE(Holds(world.Trails(), trail));

    mr->SetEnabled(false);
    EXPECT_FALSE(Holds(world.Renderers(), mr));
    mr->SetEnabled(true);
    parent->SetActive(false);  // deactivating an ancestor hides the part
    EXPECT_TRUE(world.Renderers().empty());
    EXPECT_TRUE(world.Lights().empty());
    parent->SetActive(true);
    // Exactly one entry: switching off and on again must not list the renderer twice.
    EXPECT_EQ(world.Renderers().size(), 1u);

    scene.Destroy(parent);
    // The lists are read after a step, so a removal put off until then also passes.
    sim.Step();
    EXPECT_TRUE(world.Renderers().empty());
    EXPECT_TRUE(world.Lights().empty());
    EXPECT_TRUE(world.Trails().empty());
}

TEST(RenderWorldTest, CamerasComeByDepthWithTiesInEnableOrder) {
    Sim sim;
    Scene& scene = sim.GetScene();
    auto* a = scene.Create("A")->Add<Camera>();
    auto* b = scene.Create("B")->Add<Camera>();
    auto* c = scene.Create("C")->Add<Camera>();
    a->depth = 1;
    b->depth = -1;
    c->depth = 1;
    // Depths were set after the cameras were added, so the sort must use the current values: b at
    // -1 leads, then a and c tie at 1 and keep their order.
    EXPECT_EQ(scene.System<RenderWorld>().CamerasByDepth(), (std::vector<Camera*>{b, a, c}));
    a->SetEnabled(false);
    EXPECT_EQ(scene.System<RenderWorld>().CamerasByDepth(), (std::vector<Camera*>{b, c}));
}

}  // namespace
}  // namespace eng
