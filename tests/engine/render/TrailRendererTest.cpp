/*
 * Checks the points that trails and lines hand over for drawing as ribbons. A trail gathers its
 * points from the object's movement as the simulation steps, while a line is given them; both fill
 * a list of RibbonPoint through BuildPoints. Ribbon::Append then turns such a list into a strip
 * that faces the eye.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace eng {
namespace {

TEST(TrailRendererTest, RecordsMovementAndForgetsOldPoints) {
    Sim sim(0.05f);
    SceneObject* shell = sim.GetScene().Create("Shell");
    auto* trail = shell->Add<TrailRenderer>();
    trail->time = 0.3f;
    trail->minVertexDistance = 0.5f;
    trail->startWidth = 0.2f;
    trail->endWidth = 0;

    // Four steps of 0.05 s take 0.2 s, under the 0.3 s lifetime, and the positions lie 1 m apart,
    // over the 0.5 m minimum.
    for (int i = 0; i < 4; ++i) {
        shell->GetTransform().SetPosition({0, 0, float(i)});
        sim.Step();
    }
    EXPECT_EQ(trail->PointCount(), 4);
    // Small moves add nothing.
    shell->GetTransform().SetPosition({0, 0, 3.2f});
    sim.Step();
    EXPECT_EQ(trail->PointCount(), 4);

    std::vector<RibbonPoint> pts;
    trail->BuildPoints(pts);
    ASSERT_EQ(pts.size(), 5u);  // the head where the object is now, then newest to oldest
    EXPECT_EQ(pts[0].position, Vec3(0, 0, 3.2f));
    EXPECT_FLOAT_EQ(pts[0].width, 0.2f);
    EXPECT_LT(pts.back().width, pts[1].width);

    // Standing still, every point expires after `time` seconds.
    sim.StepSeconds(0.5);
    // While emitting, the trail may still hold one point; it must be empty only once emitting
    // stops.
    EXPECT_LE(trail->PointCount(), 1);
    trail->emitting = false;
    sim.StepSeconds(0.5);
    EXPECT_EQ(trail->PointCount(), 0);
}

TEST(LineRendererTest, WidthsAndColoursRunAlongThePoints) {
    Sim sim;
    SceneObject* o = sim.GetScene().Create("Arc");
    o->GetTransform().SetPosition({10, 0, 0});
    auto* line = o->Add<LineRenderer>();
    line->startWidth = 1;
    line->endWidth = 0;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    line->SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    std::vector<RibbonPoint> pts;
    line->BuildPoints(pts);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(pts[1].width, 0.5f);
    EXPECT_FLOAT_EQ(pts[1].color.r, 0.5f);
    EXPECT_EQ(pts[2].position, Vec3(0, 0, 2));
    line->useWorldSpace = false;
    line->BuildPoints(pts);
    // Local points move with the object: (0,0,2) + (10,0,0).
    EXPECT_EQ(pts[2].position, Vec3(10, 0, 2));

    // The strip faces the eye: seen from above, it spreads along X.
    std::vector<RibbonVertex> strip;
    Ribbon::Append(pts, Vec3(10, 50, 1), strip);
    // Two segments of six vertices each.
    ASSERT_EQ(strip.size(), 12u);
    EXPECT_NEAR(std::abs(strip[0].position.x - strip[1].position.x), 1, 1e-4f);
    EXPECT_NEAR(strip[0].position.y, 0, 1e-4f);
}

}  // namespace
}  // namespace eng
