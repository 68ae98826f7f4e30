// Draws a GUI test screen in the game's window (SDL, GL ES 3.0, the 3D renderer underneath),
// writes a PNG and checks that every widget left text (or its thumb) in its rectangle and that
// the overlay hands the GL state back unchanged.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace eng {
namespace {

constexpr int kWidth = 640, kHeight = 400;

// GL state as the 3D pass might leave it, set just before the GUI's overlay (systems draw their
// overlays in creation order, so this one is made before the Gui and the checker after it).
struct GlState {
    GLboolean depthTest, blend, scissorTest, cullFace;
    GLint program, texture, viewport[4];

    static GlState Read() {
        GlState s;
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.blend = glIsEnabled(GL_BLEND);
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        s.cullFace = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        return s;
    }
    bool operator==(const GlState& o) const {
        return depthTest == o.depthTest && blend == o.blend && scissorTest == o.scissorTest &&
               cullFace == o.cullFace && program == o.program && texture == o.texture &&
               viewport[0] == o.viewport[0] && viewport[1] == o.viewport[1] && viewport[2] == o.viewport[2] &&
               viewport[3] == o.viewport[3];
    }
};

class StateBeforeGui : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    ~StateBeforeGui() override {
        if (texture) glDeleteTextures(1, &texture);
    }
    void DrawOverlay() override {
        if (!texture) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_CULL_FACE);
        glScissor(0, 0, kWidth, kHeight);
        glViewport(0, 0, kWidth / 2, kHeight / 2);  // as a camera with a partial viewport leaves it
        before = GlState::Read();
    }
    GLuint texture = 0;
    GlState before{};
};

class StateAfterGui : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    void DrawOverlay() override {
        kept = GlState::Read() == scene.System<StateBeforeGui>().before;
        error = glGetError();
        // Give the 3D renderer its full viewport back for the next frame.
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
    }
    bool kept = false;
    GLenum error = GL_NO_ERROR;
};

class Screen : public Component {
public:
    void OnGUI() override {
        Gui& gui = GetScene().System<Gui>();
        GuiStyle russian = gui.skin.label;
        russian.fontSize = 22;
        gui.Label(Rect(20, 20, 360, 36), "Привет, танкист! Очки: 12 500", russian);
        GuiStyle chinese = gui.skin.label;
        chinese.fontSize = 30;
        chinese.bold = true;
        chinese.SetTextColor(Color(1, 0.85f, 0.2f));
        gui.Label(Rect(20, 70, 300, 44), "坦克大战", chinese);
        gui.Button(Rect(20, 130, 160, 40), "В бой!");
        slider = gui.HorizontalSlider(Rect(20, 190, 240, 20), slider, 0, 1);
        name = gui.TextField(Rect(20, 230, 240, 30), name, 16);
        gui.RotateAroundPivot(30, Vec2(420, 200));
        gui.Fill(Rect(420, 198, 160, 4), Color(1, 0.2f, 0.2f));
        gui.SetMatrix(Mat3(1.0f));
    }
    float slider = 0.7f;
    std::string name = "Игрок 1";
};

class GuiScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        platform = e2e::OpenCaptureWindow(kWidth, kHeight, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<Sim>(1.0f / 60, platform.get());
    }
    void TearDown() override { sim.reset(); }

    // RGBA of a GUI pixel (origin at the top left); the captured frame's rows run bottom up.
    const uint8_t* Pixel(int x, int y) const {
        const int w = platform->LastFrameWidth(), h = platform->LastFrameHeight();
        return &platform->LastFrame()[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    }
    int BrightPixels(Rect r, int minimum) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
                const uint8_t* p = Pixel(x, y);
                if (std::max({p[0], p[1], p[2]}) >= minimum) ++n;
            }
        return n;
    }

    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Sim> sim;
};

TEST_F(GuiScreenshot, TestScreenOverTheThreeDView) {
    Scene& scene = sim->GetScene();
    scene.System<StateBeforeGui>();
    scene.System<Gui>();
    StateAfterGui& after = scene.System<StateAfterGui>();

    SceneObject* cam = scene.Create("MainCamera");
    cam->GetTransform().SetPosition({0, 0, -5});
    Camera* camera = cam->Add<Camera>();
    camera->clear = Camera::Clear::SolidColor;
    camera->background = Color(0.1f, 0.2f, 0.3f);
    // A green box in the lower right of the picture, where the GUI draws nothing.
    SceneObject* box = scene.Create("Box");
    box->GetTransform().SetPosition({2.2f, -1.2f, 0});
    auto* renderer = box->Add<MeshRenderer>();
    renderer->SetMesh(Primitives::Get(PrimitiveType::Box));
    auto material = std::make_shared<Material>();
    material->SetColor(Color(0.1f, 0.9f, 0.1f));
    material->EnableKeyword("_EMISSION");  // lit or not, it stays green
    material->SetColor("_EmissionColor", Color(0.1f, 0.9f, 0.1f));
    renderer->SetMaterial(material);
    scene.Create("screen")->Add<Screen>();
    sim->Step(3);
    ASSERT_EQ(platform->LastFrameWidth(), kWidth);
    EXPECT_TRUE(after.kept) << "the overlay changed GL state it should have restored";
    EXPECT_EQ(after.error, static_cast<GLenum>(GL_NO_ERROR));

    const std::string png = (std::filesystem::temp_directory_path() /
                             ("bronya-gui-screen-" + std::to_string(::getpid()) + ".png"))
                                .string();
    ASSERT_TRUE(platform->Screenshot(png));
    RecordProperty("screenshot", png);

    // Text is light on the dark blue clear colour and on the dark widget backgrounds.
    const int bright = 180;
    EXPECT_GT(BrightPixels(Rect(20, 20, 360, 36), bright), 150) << "Russian label";
    EXPECT_GT(BrightPixels(Rect(20, 70, 300, 44), bright), 300) << "bold Chinese label";
    EXPECT_GT(BrightPixels(Rect(24, 134, 152, 32), bright), 60) << "button text";
    EXPECT_GT(BrightPixels(Rect(24, 234, 232, 22), bright), 60) << "text field text";
    EXPECT_EQ(BrightPixels(Rect(400, 20, 200, 100), bright), 0) << "empty area";

    // The slider's thumb sits at 70 % of the track: lighter than the track there.
    const uint8_t* thumb = Pixel(20 + 6 + static_cast<int>(0.7f * 228), 200);
    const uint8_t* track = Pixel(40, 200);
    EXPECT_GT(thumb[0] + thumb[1] + thumb[2], track[0] + track[1] + track[2] + 30);

    // The red line turned 30 degrees clockwise about (420, 200): at 130 px along it,
    // (420 + 130 cos 30, 200 + 130 sin 30).
    const uint8_t* line = Pixel(420 + 113, 200 + 65);
    EXPECT_GT(line[0], 200);
    EXPECT_LT(line[1], 120);
    EXPECT_LT(Pixel(420 + 113, 200)[0], 100);

    // The 3D pass still draws under the GUI frame after frame.
    int green = 0;
    for (int y = 250; y < kHeight; ++y)
        for (int x = 400; x < kWidth; ++x) green += Pixel(x, y)[1] > 150 && Pixel(x, y)[0] < 100;
    EXPECT_GT(green, 100);
}

}  // namespace
}  // namespace eng
