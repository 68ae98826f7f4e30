#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/PngWriter.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace eng {
namespace {

TEST(PngWriterTest, WritesTheBottomRowLastAndOpaque) {
    // 2 x 2, rows bottom up as GL reads them: bottom row red, green; top row blue, white with
    // alpha 0 (which must not make the picture transparent).
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    const auto path = std::filesystem::temp_directory_path() / "bronya-png-writer-test.png";
    ASSERT_TRUE(PngWriter::WriteBottomUp(path.string(), 2, 2, rgba));

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const std::vector<uint8_t> got(px, px + 16);
    stbi_image_free(px);
    // The file's first row is the top of the picture.
    const std::vector<uint8_t> want = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(got, want);
    std::filesystem::remove(path);

    EXPECT_FALSE(PngWriter::WriteBottomUp(path.string(), 3, 3, rgba));  // too few pixels
    EXPECT_FALSE(PngWriter::WriteBottomUp("/nonexistent-dir/x.png", 2, 2, rgba));
}

}  // namespace
}  // namespace eng
