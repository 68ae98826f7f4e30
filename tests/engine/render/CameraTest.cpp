/*
 * Checks how Camera maps world points to pixels and pixels to rays, and which camera counts as the
 * main one. The fixture puts one tagged camera on a 1280 by 720 screen, and Place sets its pose
 * before points are projected. Unrotated, the camera looks along +z; pixel y grows upwards, and
 * the z of a screen point is its depth.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim.GetInput().SetScreenSize(Vec2(1280, 720));
        SceneObject* o = sim.GetScene().Create("MainCamera");
        o->SetTag("MainCamera");
        camera = o->Add<Camera>();
    }
    void Place(Vec3 pos, Vec3 euler) {
        camera->GetTransform().SetPosition(pos);
        camera->GetTransform().SetEulerAngles(euler);
    }

    Sim sim;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldToScreenAndBackPassesThroughThePoint) {
    struct Case {
        Vec3 pos, euler, point;
        float fov;
        Camera::Rect viewport;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 60, {}},
        {{0, 2, -8}, {15, 0, 0}, {3, -1, 4}, 60, {}},
        {{5, 3, 5}, {20, 225, 0}, {-2, 0.5f, -1}, 46, {}},
        {{0, 100, 0}, {90, 0, 0}, {1, 0, 2}, 30, {}},
        {{1, 1, 1}, {-10, 30, 5}, {4, 3, 9}, 75, {0.1f, 0.2f, 0.3f, 0.25f}},
    };
    for (const Case& c : cases) {
        Place(c.pos, c.euler);
        camera->fieldOfView = c.fov;
        camera->viewport = c.viewport;
        const Vec3 s = camera->WorldToScreenPoint(c.point);
        // Depth is measured along the view direction and is not the straight distance to the
        // point, so points off the centre have a depth smaller than their distance.
        EXPECT_NEAR(s.z, glm::dot(c.point - c.pos, camera->GetTransform().Forward()), 1e-3f);
        const Ray ray = camera->ScreenPointToRay(Vec2(s));
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // The point lies on the ray: its distance to the line is ~0 and it is in front.
        const Vec3 to = c.point - ray.origin;
        const float along = glm::dot(to, ray.direction);
        EXPECT_GT(along, 0);
        // Taking away the part of "to" along the ray leaves its distance from the line, which
        // holds only for a direction of length 1, checked above. The tolerance grows with the
        // distance.
        EXPECT_LT(glm::length(to - ray.direction * along), 1e-3f * glm::length(to))
            << "case at " << c.pos.x << "," << c.pos.y << "," << c.pos.z;
    }
}

TEST_F(CameraTest, WorldRightIsScreenRightAndUpIsUp) {
    Place({0, 0, 0}, {0, 0, 0});
    const Vec3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}).x, 640);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}).y, 360);
    // Turned to face +X, the world's -Z is on the right.
    Place({0, 0, 0}, {0, 90, 0});
    EXPECT_GT(camera->WorldToScreenPoint({10, 0, -1}).x, 640);
    // A point behind the camera reports a negative depth.
    EXPECT_LT(camera->WorldToScreenPoint({-10, 0, 0}).z, 0);
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndTheRayStartsOnTheNearPlane) {
    Place({0, 0, 0}, {0, 0, 0});
    // Half of 90 degrees has a tangent of 1, so a point 10 up and 10 ahead lands on the top edge:
    // 360 + 360 = 720.
    camera->fieldOfView = 90;
    // At 90 degrees the top edge of the screen sees 45 degrees up.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 10, 10}).y, 720, 1e-2f);
    const Ray top = camera->ScreenPointToRay({640, 720});
    EXPECT_NEAR(math::Angle(top.direction, Vec3(0, 0, 1)), 45, 1e-3f);
    EXPECT_NEAR(top.origin.z, camera->nearClip, 1e-5f);
}

TEST_F(CameraTest, ViewportMapsToPixelsAndMainIsTheTaggedCamera) {
    // The viewport is given as fractions of the screen: x, y, width, height. The aspect comes from
    // the viewport, 210 / 168 = 1.25, and not from the whole screen.
    camera->viewport = {8.0f / 1280, 84.0f / 720, 210.0f / 1280, 168.0f / 720};
    const Vec4 r = camera->PixelRect();
    EXPECT_NEAR(r.x, 8, 1e-3f);
    EXPECT_NEAR(r.y, 84, 1e-3f);
    EXPECT_NEAR(r.z, 210, 1e-3f);
    EXPECT_NEAR(r.w, 168, 1e-3f);
    EXPECT_NEAR(camera->Aspect(), 210.0f / 168.0f, 1e-5f);

    Camera* other = sim.GetScene().Create("Panel")->Add<Camera>();
    EXPECT_EQ(Camera::Main(sim.GetScene()), camera);
    camera->SetEnabled(false);
    // The enabled but untagged camera does not step in for the disabled one; it becomes the main
    // camera only once it carries the tag.
    EXPECT_EQ(Camera::Main(sim.GetScene()), nullptr);
    other->Object().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(sim.GetScene()), other);
}

}  // namespace
}  // namespace eng
