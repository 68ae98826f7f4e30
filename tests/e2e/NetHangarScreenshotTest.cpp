// The hangar's server line in the game's window, with a loopback server in this process up and
// then gone, and the settings row of the server address with a good and a bad address. The PNGs
// go to $BRONYA_SCREENSHOT_DIR when set, else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../game/GuiProbe.h"
#include "../game/net/ArenaLoop.h"
#include "GameWindow.h"
#include "engine/input/Input.h"
#include "game/hangar/HangarUI.h"
#include "game/net/ServerProbe.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;
using Kind = testing::Record::Kind;

class NetHangarScreenshot : public e2e::GameWindowTest {
protected:
    NetHangarScreenshot() : GameWindowTest(kW, kH, "nethangar") {}
    void SetUp() override {
        ServerProbe::Enabled = true;
        GameWindowTest::SetUp();
    }
    void TearDown() override {
        ServerProbe::Enabled = false;
        GameWindowTest::TearDown();
    }
    void Shoot(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        ASSERT_TRUE(platform->Screenshot((out / ("hangar-server-" + name + ".png")).string()));
    }
    // Frames (the server's too, while it runs) until a label showing `text` is drawn.
    bool ShowsLabel(testing::GuiProbe& probe, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < until) {
            sim->Step();
            server.sim.Step();
            if (probe.Find(Kind::Text, text)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    arenatest::ArenaPeer server{true};
    arenatest::ArenaPeer other{false};
};

TEST_F(NetHangarScreenshot, ServerLineUpAndDownAndTheSettingsRow) {
    ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 16));
    ASSERT_TRUE(other.net->StartClient("127.0.0.1", server.net->Port()));
    ASSERT_TRUE(arenatest::PumpUntil({&server, &other}, [&] { return other.Own() != nullptr; }));
    HangarUI* ui = sim->GetScene().Find<HangarUI>();
    ASSERT_TRUE(ui);
    ui->ServerStatus().timeoutSeconds = 0.5;
    ui->ServerStatus().refreshSeconds = 0.5;
    testing::GuiProbe probe(*sim);
    SettingsData::ServerAddress = "127.0.0.1:" + std::to_string(server.net->Port());
    ASSERT_TRUE(ShowsLabel(probe, "Сервер: 1/16 · ")) << probe.Listing();
    Shoot("up");

    other.net->Shutdown(false);
    server.net->Shutdown(false);
    ASSERT_TRUE(ShowsLabel(probe, "Сервер недоступен")) << probe.Listing();
    Shoot("down");

    ui->OpenTab(HangarUI::Tab::Settings);
    sim->StepSeconds(0.4);
    sim->MoveMouse({kW / 2.0f, kH / 2.0f});
    sim->Step();
    sim->GetInput().AddScroll(-20);
    sim->Step(3);
    ASSERT_TRUE(probe.Find(Kind::TextField, SettingsData::ServerAddress)) << probe.Listing();
    Shoot("settings");
    ASSERT_TRUE(probe.Click(Kind::TextField, SettingsData::ServerAddress));
    sim->Type(":99999");
    sim->Step(3);
    EXPECT_TRUE(probe.Find(Kind::Text, "Неверный адрес")) << probe.Listing();
    Shoot("settings-bad");
}

}  // namespace
}  // namespace game
