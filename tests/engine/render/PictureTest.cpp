#include <gtest/gtest.h>

#include "engine/render/Picture.h"

namespace eng {
namespace {

// A width x height picture whose pixel (x, y) is (value(x, y), 0, 255 - value, 255).
template <typename F>
Picture Make(int width, int height, F value) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<uint8_t>(value(x, y));
            p.rgba.insert(p.rgba.end(), {v, 0, static_cast<uint8_t>(255 - v), 255});
        }
    return p;
}

TEST(Picture, ShrinkingAveragesEachBlock) {
    // A checkerboard of 0 and 255 turns into the rounded mean of every 2x2 block.
    const Picture checker = Make(4, 2, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
    const Picture half = checker.Shrunk(2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    ASSERT_EQ(half.rgba.size(), 2u * 1 * 4);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(half.rgba[i * 4 + 0], 128);
        EXPECT_EQ(half.rgba[i * 4 + 2], 128);
        EXPECT_EQ(half.rgba[i * 4 + 3], 255);
    }

    // Blocks keep their place: the left half dark, the right half bright, rows bottom up too.
    const Picture halves = Make(6, 3, [](int x, int y) { return (x < 3 ? 30 : 200) + y; }).Shrunk(3);
    ASSERT_EQ(halves.width, 2);
    ASSERT_EQ(halves.height, 1);
    EXPECT_EQ(halves.rgba[0], 31);
    EXPECT_EQ(halves.rgba[4], 201);
}

TEST(Picture, LeftoverPixelsAreDroppedAndFactorOneCopies) {
    const Picture odd = Make(5, 5, [](int x, int y) { return x == 4 || y == 4 ? 255 : 10; });
    const Picture shrunk = odd.Shrunk(2);
    ASSERT_EQ(shrunk.width, 2);
    ASSERT_EQ(shrunk.height, 2);
    for (size_t i = 0; i < shrunk.rgba.size(); i += 4) EXPECT_EQ(shrunk.rgba[i], 10);
    EXPECT_EQ(odd.Shrunk(1).rgba, odd.rgba);
    EXPECT_TRUE(Picture().Shrunk(4).Empty());
}

}  // namespace
}  // namespace eng
