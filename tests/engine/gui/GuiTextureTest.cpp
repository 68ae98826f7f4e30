#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/GuiTexture.h"

namespace eng {
namespace {

TEST(GuiTexture, CopiesABottomUpImageTopRowFirst) {
    GuiTexture t(1, 1);
    const uint64_t before = t.Version();
    // 2 x 2, bottom row red then green, top row blue then white; the last pixel is cut short.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255};
    t.CopyBottomUp(2, 2, rgba);
    EXPECT_GT(t.Version(), before);
    ASSERT_EQ(t.Width(), 2);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(t.GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(t.GetPixel(1, 0), Color(1, 1, 0, 0)) << "bytes past the data stay zero";
    EXPECT_EQ(t.GetPixel(5, 5), Color(0, 0, 0, 0));
    GuiTexture huge(1 << 20, 0);
    EXPECT_EQ(huge.Width(), GuiTexture::kMaxSize);
    EXPECT_EQ(huge.Height(), 1);
}

}  // namespace
}  // namespace eng
