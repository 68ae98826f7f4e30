// Draws a GUI test screen through the GL ES 3.0 backend under the test display, writes a PNG and
// checks that every widget left text (or its thumb) in its rectangle.
//
// The window here is a bare SDL window with an OpenGL ES 3.0 context whose Present draws the
// scene systems' overlays, as the game's window platform does, then reads the pixels back.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"

namespace eng {
namespace {

constexpr int kWidth = 640, kHeight = 400;

class OverlayWindow final : public Platform {
public:
    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = SDL_GetError(), false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("gui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return error = SDL_GetError(), false;
        context = SDL_GL_CreateContext(window);
        if (!context) return error = SDL_GetError(), false;
        SDL_GL_MakeCurrent(window, context);
        return true;
    }
    ~OverlayWindow() override {
        if (ownTexture) glDeleteTextures(1, &ownTexture);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void PollEvents(Input& input) override { input.SetScreenSize(Vec2(kWidth, kHeight)); }
    void Render(Scene&) override {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, kWidth / 2, kHeight / 2);  // as a camera with a partial viewport leaves it
        // State the 3D pass might leave behind; the overlay must hand it back unchanged.
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kWidth, kHeight);
        if (!ownTexture) glGenTextures(1, &ownTexture);
        glBindTexture(GL_TEXTURE_2D, ownTexture);
    }
    void Present(Scene& scene) override {
        scene.SystemsDrawOverlay();
        stateKept = glIsEnabled(GL_DEPTH_TEST) && !glIsEnabled(GL_BLEND) && glIsEnabled(GL_SCISSOR_TEST);
        GLint program = -1, texture = -1, viewport[4] = {};
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        stateKept = stateKept && program == 0 && texture == static_cast<GLint>(ownTexture) && viewport[2] == kWidth / 2 &&
                    viewport[3] == kHeight / 2;
        glError = glGetError();
        pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        SDL_GL_SwapWindow(window);
    }

    // GUI coordinates: origin at the top left.
    const uint8_t* Pixel(int x, int y) const {
        return &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    }
    bool WritePng(const std::string& path) const {
        std::vector<uint8_t> flipped(pixels.size());
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(Pixel(0, y), kWidth * 4, &flipped[static_cast<size_t>(y) * kWidth * 4]);
        return stbi_write_png(path.c_str(), kWidth, kHeight, 4, flipped.data(), kWidth * 4) != 0;
    }

    bool stateKept = false;
    GLenum glError = GL_NO_ERROR;

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint ownTexture = 0;
    std::vector<uint8_t> pixels;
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

// Pixels in `r` whose colour is far from the clear colour and from the widget's own background.
int InkPixels(const OverlayWindow& w, Rect r, int minBrightness) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
            const uint8_t* p = w.Pixel(x, y);
            if (std::max({p[0], p[1], p[2]}) >= minBrightness) ++n;
        }
    return n;
}

TEST(GuiScreenshot, TestScreenDrawsEveryWidget) {
    OverlayWindow window;
    std::string error;
    ASSERT_TRUE(window.Open(error)) << error;
    Sim sim(1.0f / 60, &window);
    sim.GetScene().Create("screen")->Add<Screen>();
    sim.Step(3);
    EXPECT_TRUE(window.stateKept) << "the overlay changed GL state it should have restored";
    EXPECT_EQ(window.glError, static_cast<GLenum>(GL_NO_ERROR));

    const std::string png = (std::filesystem::temp_directory_path() /
                             ("bronya-gui-screen-" + std::to_string(::getpid()) + ".png"))
                                .string();
    ASSERT_TRUE(window.WritePng(png));
    RecordProperty("screenshot", png);

    // Text is light on the dark blue clear colour and on the dark widget backgrounds.
    const int bright = 180;
    EXPECT_GT(InkPixels(window, Rect(20, 20, 360, 36), bright), 150) << "Russian label";
    EXPECT_GT(InkPixels(window, Rect(20, 70, 300, 44), bright), 300) << "bold Chinese label";
    EXPECT_GT(InkPixels(window, Rect(24, 134, 152, 32), bright), 60) << "button text";
    EXPECT_GT(InkPixels(window, Rect(24, 234, 232, 22), bright), 60) << "text field text";
    EXPECT_EQ(InkPixels(window, Rect(400, 20, 200, 100), bright), 0) << "empty area";
    EXPECT_EQ(InkPixels(window, Rect(300, 300, 300, 80), 100), 0) << "empty area";

    // The slider's thumb sits at 70 % of the track: lighter than the track there.
    const uint8_t* thumb = window.Pixel(20 + 6 + static_cast<int>(0.7f * 228), 200);
    const uint8_t* track = window.Pixel(40, 200);
    EXPECT_GT(thumb[0] + thumb[1] + thumb[2], track[0] + track[1] + track[2] + 30);

    // The red line turned 30 degrees clockwise about (420, 200): about (420 + 130 cos 30, 200 + 130 sin 30).
    const uint8_t* line = window.Pixel(420 + 113, 200 + 65);
    EXPECT_GT(line[0], 200);
    EXPECT_LT(line[1], 120);
    const uint8_t* unrotated = window.Pixel(420 + 113, 200);
    EXPECT_LT(unrotated[0], 100);
}

}  // namespace
}  // namespace eng
