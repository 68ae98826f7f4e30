// The game draws its own icon (--render-icon), as the package build does, without a display.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunProcess.h"

namespace {
namespace fs = std::filesystem;

e2e::ProcessResult DrawIcon(const std::string& args) {
    return e2e::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(BRONYA_GAME_EXE) + " --offscreen " + args);
}

TEST(Icon, TheHangarsTankOnAPlainSquare) {
    const fs::path dir = e2e::TempDataDir("icon");
    const std::string png = (dir / "icon.png").string();
    fs::remove(png);
    const auto r = DrawIcon("--render-icon " + png + " --size 48");
    ASSERT_EQ(r.status, 0) << r.output;

    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    auto distance = [](const unsigned char* a, const unsigned char* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The background is one plain sky colour: all four corners alike, blue above all.
    const unsigned char* sky = at(0, 0);
    EXPECT_GT(sky[2], sky[1]);
    EXPECT_GT(sky[1], sky[0]);
    for (const unsigned char* corner : {at(w - 1, 0), at(0, h - 1), at(w - 1, h - 1)})
        EXPECT_LE(distance(corner, sky), 3);
    // The tank fills a good part of the square in its olive green: green over blue.
    int tank = 0;
    long green = 0, blue = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (distance(at(x, y), sky) > 90) {
                ++tank;
                green += at(x, y)[1];
                blue += at(x, y)[2];
            }
    EXPECT_GT(tank, w * h / 5) << "the tank covers too little of the icon";
    EXPECT_LT(tank, w * h * 4 / 5) << "no background left around the tank";
    EXPECT_GT(green, blue);
    stbi_image_free(px);
}

TEST(Icon, AnUnwritableFileIsAFailure) {
    const fs::path dir = e2e::TempDataDir("icon");
    const auto r = DrawIcon("--render-icon " + (dir / "no-such-folder" / "icon.png").string() + " --size 16");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("could not write"), std::string::npos) << r.output;
}

}  // namespace
