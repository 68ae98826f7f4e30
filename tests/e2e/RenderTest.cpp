// Drives the SDL window platform in-process under the test display and checks the pictures the
// GL renderer makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CaptureWindow.h"
#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"

namespace eng {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        platform = e2e::OpenCaptureWindow(kWidth, kHeight, error);
        ASSERT_TRUE(platform) << error;
        engine = std::make_unique<Engine>(*platform);
        engine->Start();
    }
    void TearDown() override { engine.reset(); }

    Scene& GetScene() { return engine->GetScene(); }

    SceneObject* Part(PrimitiveType type, Vec3 pos, Vec3 scale, Color color) {
        SceneObject* o = GetScene().Create("Part");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetLocalScale(scale);
        auto* r = o->Add<MeshRenderer>();
        r->SetMesh(Primitives::Get(type));
        auto mat = std::make_shared<Material>();
        mat->SetColor(color);
        r->SetMaterial(mat);
        return o;
    }

    Camera* MakeCamera(Vec3 pos, Vec3 lookAt) {
        SceneObject* o = GetScene().Create("MainCamera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetRotation(math::LookRotation(lookAt - pos));
        return o->Add<Camera>();
    }

    // The red box left, the green sphere in the middle, the blue cylinder right, under a sun.
    void BuildTrio() {
        Part(PrimitiveType::Box, {-1.6f, 0, 0}, Vec3(1), Color(0.9f, 0.1f, 0.1f));
        Part(PrimitiveType::Sphere, {0, 0, 0}, Vec3(1.1f), Color(0.1f, 0.9f, 0.1f));
        Part(PrimitiveType::Cylinder, {1.6f, 0, 0}, Vec3(0.8f, 0.5f, 0.8f), Color(0.1f, 0.1f, 0.9f));
        SceneObject* sun = GetScene().Create("Sun");
        sun->GetTransform().SetEulerAngles({50, -30, 0});
        sun->Add<Light>()->intensity = 1.1f;
        GetScene().System<RenderSettings>().ambientLight = Color(0.4f, 0.4f, 0.4f);
        main = MakeCamera({0, 0.6f, -5}, {0, 0, 0});
        main->clear = Camera::Clear::SolidColor;
        main->background = Color(0, 0, 0);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }

    Rgb Pixel(Vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const auto& f = platform->LastFrame();
        const size_t i = (static_cast<size_t>(y) * platform->LastFrameWidth() + x) * 4;
        return {f[i], f[i + 1], f[i + 2]};
    }
    Rgb PixelOf(Vec3 world) const {
        const Vec3 s = main->WorldToScreenPoint(world);
        return Pixel(Vec2(s));
    }

    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Engine> engine;
    Camera* main = nullptr;
};

bool Dominant(Rgb c, int channel) {
    const int v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (i != channel && v[channel] < v[i] + 60) return false;
    return true;
}

TEST_F(RenderTest, PrimitivesShowTheirColoursWherePlaced) {
    BuildTrio();
    Frame(2);
    ASSERT_EQ(platform->LastFrameWidth(), kWidth);
    ASSERT_EQ(platform->LastFrame().size(), size_t(kWidth) * kHeight * 4);
    const Rgb box = PixelOf({-1.6f, 0, 0}), sphere = PixelOf({0, 0, 0}), cyl = PixelOf({1.6f, 0, 0});
    EXPECT_TRUE(Dominant(box, 0)) << box.r << " " << box.g << " " << box.b;
    EXPECT_TRUE(Dominant(sphere, 1)) << sphere.r << " " << sphere.g << " " << sphere.b;
    EXPECT_TRUE(Dominant(cyl, 2)) << cyl.r << " " << cyl.g << " " << cyl.b;
    // World -X is the left of the screen: the red box is in the left third, whatever the
    // projection helpers say.
    EXPECT_LT(main->WorldToScreenPoint({-1.6f, 0, 0}).x, kWidth / 3.0f);
    EXPECT_TRUE(Dominant(Pixel({kWidth * 0.25f, kHeight * 0.5f}), 0));
    EXPECT_TRUE(Dominant(Pixel({kWidth * 0.75f, kHeight * 0.5f}), 2));
    // The background stays the camera's solid colour.
    const Rgb corner = Pixel({2, 2});
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
    // The sun lights the faces it reaches: the lit box is brighter than ambient alone.
    EXPECT_GT(box.r, int(0.9f * 0.4f * 255) + 20);

    const auto png = std::filesystem::temp_directory_path() / "bronya-render-trio.png";
    std::filesystem::remove(png);
    EXPECT_TRUE(platform->Screenshot(png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(RenderTest, FogBlendsDistantSurfacesIntoTheFogColour) {
    BuildTrio();
    RenderSettings& rs = GetScene().System<RenderSettings>();
    rs.fogColor = Color(0.8f, 0.2f, 0.8f);
    rs.fogDensity = 0.6f;  // at 5 m exp(-(3)^2) leaves almost nothing of the surface

    rs.fog = false;
    Frame(2);
    const Rgb clear = PixelOf({0, 0, 0});
    rs.fog = true;
    Frame(1);
    const Rgb fogged = PixelOf({0, 0, 0});
    EXPECT_TRUE(Dominant(clear, 1));
    EXPECT_NEAR(fogged.r, 204, 8);
    EXPECT_NEAR(fogged.g, 51, 8);
    EXPECT_NEAR(fogged.b, 204, 8);
    // The solid background is the camera's, not fog.
    const Rgb corner = Pixel({2, 2});
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
}

TEST_F(RenderTest, SecondCameraDrawsIntoItsViewportAfterTheMainOne) {
    BuildTrio();
    // A small panel camera, as the battle's module panel uses: it sees only the sky-blue
    // background and a white box far away from the trio.
    Part(PrimitiveType::Box, {0, 100, 0}, Vec3(1), Color(1, 1, 1));
    Camera* panel = MakeCamera({0, 100, -3}, {0, 100, 0});
    panel->Object().SetTag("Untagged");
    panel->depth = 1;
    panel->viewport = {8.0f / kWidth, 84.0f / kHeight, 0.4f, 0.4f};
    panel->clear = Camera::Clear::SolidColor;
    panel->background = Color(0.9f, 0.9f, 0.1f);
    Frame(2);

    const Vec4 r = panel->PixelRect();
    const Rgb inCorner = Pixel({r.x + 2, r.y + 2});
    EXPECT_NEAR(inCorner.r, 230, 3);
    EXPECT_NEAR(inCorner.g, 230, 3);
    EXPECT_NEAR(inCorner.b, 25, 3);
    const Rgb centre = Pixel({r.x + r.z / 2, r.y + r.w / 2});
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.b, 150);  // the white box, not the yellow background
    // Outside the panel the main camera's picture is untouched.
    EXPECT_TRUE(Dominant(Pixel({kWidth * 0.75f, kHeight * 0.5f}), 2));
    EXPECT_EQ(platform->Stats().cameras, 2);
}

TEST_F(RenderTest, ClearToSkyPaintsTheGradient) {
    main = MakeCamera({0, 1, 0}, {0, 1, 10});
    main->clear = Camera::Clear::Sky;
    RenderSettings& rs = GetScene().System<RenderSettings>();
    rs.skyTop = Color(0, 0, 1);
    rs.skyHorizon = Color(1, 1, 1);
    rs.skyGround = Color(0, 0, 0);
    Frame(1);
    const Rgb top = Pixel({kWidth / 2.0f, kHeight - 2.0f}), below = Pixel({kWidth / 2.0f, 2});
    EXPECT_GT(top.b, top.r + 40);       // towards the zenith colour
    EXPECT_LT(below.r + below.g, 300);  // below the horizon darkens towards the ground
    const Rgb horizon = Pixel({kWidth / 2.0f, kHeight / 2.0f});
    EXPECT_GT(horizon.r + horizon.g + horizon.b, 700);
}

TEST_F(RenderTest, InstancingKeepsDrawCallsWhenObjectsGrowTenfold) {
    main = MakeCamera({0, 30, -60}, {0, 0, 0});
    auto fill = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const PrimitiveType t = static_cast<PrimitiveType>(i % 3);
            const float x = float(i % 40) - 20, z = float(i / 40) - 20;
            Part(t, {x, 0, z}, Vec3(0.6f), Color(float(i % 7) / 7, float(i % 11) / 11, float(i % 13) / 13));
        }
    };
    fill(100);
    Frame(1);
    const RenderStats small = platform->Stats();
    fill(900);
    Frame(1);
    const RenderStats large = platform->Stats();
    EXPECT_EQ(small.instances + small.culled, 100);
    EXPECT_EQ(large.instances + large.culled, 1000);
    EXPECT_GE(large.instances, 900);
    EXPECT_EQ(large.drawCalls, small.drawCalls);
    // Parts behind the camera are culled, not drawn.
    Part(PrimitiveType::Box, {0, 30, -80}, Vec3(1), Color(1, 1, 1));
    Frame(1);
    EXPECT_EQ(platform->Stats().culled, large.culled + 1);
    EXPECT_LE(large.drawCalls, 4);  // sky + three primitive meshes
}

TEST_F(RenderTest, TextureEmissionPointLightsAndLines) {
    main = MakeCamera({0, 0, -5}, {0, 0, 0});
    main->clear = Camera::Clear::SolidColor;
    main->background = Color(0, 0, 0);
    GetScene().System<RenderSettings>().ambientLight = Color(0, 0, 0);

    // A quad on the left with a texture: bottom half red, top half blue, unlit.
    auto tex = std::make_shared<Texture2D>(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) tex->SetPixel(x, y, y < 128 ? Color(1, 0, 0) : Color(0, 0, 1));
    tex->Apply();
    auto quad = std::make_shared<Mesh>(std::vector<Vec3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}},
                                       std::vector<Vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                                       std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    SceneObject* q = GetScene().Create("Quad");
    q->GetTransform().SetPosition({-1.5f, 0, 0});
    auto* qr = q->Add<MeshRenderer>();
    qr->SetMesh(quad);
    auto unlit = std::make_shared<Material>("Unlit");
    unlit->SetMainTexture(tex);
    qr->SetMaterial(unlit);

    // A black sphere in the middle that glows green.
    SceneObject* glow = Part(PrimitiveType::Sphere, {0, 0, 0}, Vec3(1), Color(0, 0, 0));
    auto& glowMat = *glow->Get<MeshRenderer>()->GetMaterial();
    glowMat.SetColor("_EmissionColor", Color(0, 0.8f, 0));
    glowMat.EnableKeyword("_EMISSION");

    // A white box on the right, lit only by a red point light in front of it.
    Part(PrimitiveType::Box, {1.6f, 0, 0}, Vec3(1), Color(1, 1, 1));
    SceneObject* lamp = GetScene().Create("Lamp");
    lamp->GetTransform().SetPosition({1.6f, 0, -1.5f});
    auto* point = lamp->Add<Light>();
    point->type = Light::Type::Point;
    point->color = Color(1, 0, 0);
    point->range = 4;
    point->intensity = 2;

    // A yellow line across the top of the picture.
    auto* line = GetScene().Create("Line")->Add<LineRenderer>();
    line->SetPositions({{-3, 1.3f, 0}, {3, 1.3f, 0}});
    line->SetWidth(0.15f);
    line->SetColor(Color(1, 1, 0));

    Frame(2);
    // An overlay asking for the same texture gets the name the 3D pass uploaded.
    GpuTextures* gpu = GetScene().System<RenderWorld>().GetGpuTextures();
    ASSERT_NE(gpu, nullptr);
    const unsigned name = gpu->TextureName(tex.get());
    EXPECT_NE(name, 0u);
    EXPECT_EQ(gpu->TextureName(tex.get()), name);
    EXPECT_NE(gpu->TextureName(nullptr), name);
    const Rgb low = PixelOf({-1.5f, -0.5f, 0}), high = PixelOf({-1.5f, 0.5f, 0});
    EXPECT_GT(low.r, 240);
    EXPECT_LT(low.b, 15);
    EXPECT_GT(high.b, 240);
    EXPECT_LT(high.r, 15);
    const Rgb g = PixelOf({0, 0, 0});
    EXPECT_NEAR(g.g, 204, 6);
    EXPECT_LT(g.r + g.b, 10);
    const Rgb lit = PixelOf({1.6f, 0, -0.5f});
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(lit.g + lit.b, 10);
    const Rgb yellow = PixelOf({0.8f, 1.3f, 0});
    EXPECT_GT(yellow.r, 240);
    EXPECT_GT(yellow.g, 240);
    EXPECT_LT(yellow.b, 15);

    // A white trail left by an object moving along the bottom of the picture.
    SceneObject* shell = GetScene().Create("Shell");
    auto* trail = shell->Add<TrailRenderer>();
    trail->time = 10;
    trail->startWidth = trail->endWidth = 0.2f;
    trail->SetColor(Color(1, 1, 1));
    for (int i = 0; i <= 10; ++i) {
        shell->GetTransform().SetPosition({-2.5f + 0.5f * i, -1.4f, 0});
        Frame(1);
    }
    const Rgb streak = PixelOf({-1, -1.4f, 0});
    EXPECT_GT(streak.r + streak.g + streak.b, 700);

    // Out of its range the point light gives nothing.
    point->range = 1;
    Frame(1);
    const Rgb dark = PixelOf({1.6f, 0, -0.5f});
    EXPECT_LT(dark.r + dark.g + dark.b, 10);
}

TEST_F(RenderTest, TranslucentPartsBlendFarToNear) {
    main = MakeCamera({0, 0, -5}, {0, 0, 0});
    main->clear = Camera::Clear::SolidColor;
    main->background = Color(0, 0, 0);
    GetScene().System<RenderSettings>().ambientLight = Color(1, 1, 1);
    // Created near first, so only sorting puts the far one first. Both are boxes: one batch.
    Part(PrimitiveType::Box, {0, 0, -1}, Vec3(1), Color(1, 0, 0, 0.5f));
    Part(PrimitiveType::Box, {0, 0, 1}, Vec3(3), Color(0, 0, 1, 0.5f));
    Frame(2);
    const Rgb c = PixelOf({0, 0, -1.5f});
    // Far blue over black gives half blue; near red over that halves it again.
    EXPECT_NEAR(c.r, 128, 8);
    EXPECT_NEAR(c.b, 64, 8);
    EXPECT_LT(c.g, 8);
}

}  // namespace
}  // namespace eng
