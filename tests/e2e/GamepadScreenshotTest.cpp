// A game controller plugged into the game's window: SDL's virtual controller reaches the game
// through the window's own event loop, and the battle's key help and the hangar's hints turn to
// the controller's buttons. The PNGs go to $BRONYA_SCREENSHOT_DIR when set, else to the
// temporary directory.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../engine/app/VirtualPad.h"
#include "GameWindow.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;

class GamepadScreenshot : public e2e::GameWindowTest {
protected:
    GamepadScreenshot() : GameWindowTest(kW, kH, "pad") {}
    void SetUp() override {
        // SDL drops controller events while its window lacks the focus, and under a busy virtual
        // display another test's window may have it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        GameWindowTest::SetUp();
    }
    void TearDown() override {
        pad.reset();
        GameWindowTest::TearDown();
    }
    // The window's own event loop (SDL's pump) takes the virtual controller's changes.
    void PlugIn() {
        pad.emplace();
        ASSERT_TRUE(pad->Ok()) << SDL_GetError();
    }
    void Tap(SDL_GameControllerButton b) {
        pad->Button(b, true);
        sim->Step(2);
        pad->Button(b, false);
        sim->Step(2);
    }
    void Shoot(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        ASSERT_TRUE(platform->Screenshot((out / ("gamepad-" + name + ".png")).string()));
    }
    // Mean difference per channel between two frames over a GUI rectangle.
    static double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int w,
                             int h) {
        double sum = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + x) * 4 + c;
                    sum += std::abs(int(a[i]) - int(b[i]));
                }
        return sum / (3.0 * w * h);
    }

    std::optional<eng::test::VirtualPad> pad;
};

TEST_F(GamepadScreenshot, KeyHelpAndHangarHintsShowTheControllersButtons) {
    PlugIn();
    for (int i = 0; i < 120 && !sim->GetInput().Pad().Connected(); ++i) sim->Step();
    ASSERT_TRUE(sim->GetInput().Pad().Connected()) << "the window's event loop opened the controller";

    // The hangar: a press of the d-pad shows the focus ring and the hints line.
    const std::vector<uint8_t> before = platform->LastFrame();
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(sim->GetInput().LastDevice(), eng::InputDevice::Gamepad);
    Shoot("hangar");
    // Right-aligned above the tank strip (whose box starts 212 pixels above the bottom).
    EXPECT_GT(Difference(before, platform->LastFrame(), kW - 660, kH - 244, 650, 30), 1) << "the hints line";

    // A battle from the controller's Start; its key help follows the last device used.
    Tap(SDL_CONTROLLER_BUTTON_START);
    sim->Step(20);
    ASSERT_TRUE(gm->IsPlaying());
    sim->TapKey('q');  // a key nothing is bound to: the keyboard is the last device
    sim->Step(3);
    ASSERT_EQ(sim->GetInput().LastDevice(), eng::InputDevice::KeyboardMouse);
    const std::vector<uint8_t> keys = platform->LastFrame();
    Shoot("battle-keys");
    // The battle locks the cursor, and the window system may report the pointer's warp back to
    // the centre as a movement now and then, which counts as the mouse: press again until a
    // frame is drawn with the controller as the last device.
    for (int i = 0; i < 10 && sim->GetInput().LastDevice() != eng::InputDevice::Gamepad; ++i) {
        pad->Button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, i % 2 == 0);  // turret lock
        sim->Step();
    }
    ASSERT_EQ(sim->GetInput().LastDevice(), eng::InputDevice::Gamepad);
    Shoot("battle-pad");
    EXPECT_GT(Difference(keys, platform->LastFrame(), kW - 460, kH - 170, 450, 164), 3)
        << "the key help's text changed to the controller's";
}

}  // namespace
}  // namespace game
