/*
 * Checks that a texture clamps its size, colours and read positions, ignores writes outside, and
 * raises its version on Apply.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"

namespace eng {
namespace {

TEST(Texture2DTest, PixelsRoundTripAndEdgesClamp) {
    Texture2D t(256, 256);
    EXPECT_EQ(t.GetPixel(10, 10), Color(1, 1, 1, 1));
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(255, 255, Color(0, 0.5f, 1.5f, -1));
    t.SetPixel(256, 0, Color(0, 0, 0, 0));  // outside: ignored
    EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
    const Color c = t.GetPixel(255, 255);
    // One step of 255 is allowed, as 0.5 falls between two 8-bit levels.
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
    EXPECT_EQ(c.b, 1);  // channels clamp to 0..1
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(t.GetPixel(-5, -5), Color(1, 0, 0, 1));  // reads clamp to the edge
    // The write at x = 256 must not have spilled onto the edge pixel.
    EXPECT_EQ(t.GetPixel(255, 0), Color(1, 1, 1, 1));

    const uint64_t v = t.Version();
    t.Apply();
    EXPECT_GT(t.Version(), v);
    EXPECT_EQ(Texture2D(0, 99999).Width(), 1);
    EXPECT_EQ(Texture2D(0, 99999).Height(), Texture2D::kMaxSize);
}

}  // namespace
}  // namespace eng
