// The hangar's line about the configured server (players and ping from the status query, or
// unreachable) and the settings row that configures it, against real servers on 127.0.0.1 with
// ephemeral ports.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "../GuiProbe.h"
#include "../hangar/BootedHangar.h"
#include "ArenaLoop.h"
#include "engine/input/Input.h"
#include "game/hangar/SettingsData.h"
#include "game/net/NetGame.h"
#include "game/net/ServerProbe.h"

namespace game {
namespace {

using namespace arenatest;
using Reach = ServerProbe::Reach;
using Kind = testing::Record::Kind;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Pumps the peers and polls the probe until `done`, for at most `seconds`.
bool ProbeUntil(ServerProbe& probe, const std::string& address, const std::vector<ArenaPeer*>& peers,
                const std::function<bool()>& done, double seconds = 6) {
    return PumpUntil(
        peers,
        [&] {
            probe.Poll(address, Now());
            return done();
        },
        seconds);
}

class ServerProbeTest : public ::testing::Test {
protected:
    void TearDown() override { SettingsData::Language = Lang::RU; }
};

TEST_F(ServerProbeTest, ShowsPlayersAndPingFollowsTheServerDownAndUpAgain) {
    Arena arena;
    ASSERT_TRUE(arena.Listen());
    ASSERT_TRUE(arena.Join());
    const uint16_t port = arena.server.net->Port();
    const std::string address = "127.0.0.1:" + std::to_string(port);

    ServerProbe probe;
    probe.refreshSeconds = 0.2;
    probe.timeoutSeconds = 0.4;
    probe.Poll(address, Now());
    EXPECT_EQ(probe.GetReach(), Reach::Unknown);
    EXPECT_EQ(probe.Text(), "Сервер: проверка…");
    ASSERT_TRUE(ProbeUntil(probe, address, arena.All(), [&] { return probe.GetReach() == Reach::Up; }));
    EXPECT_EQ(probe.Last().players, 1);
    EXPECT_EQ(probe.Last().maxPlayers, 8);
    EXPECT_TRUE(std::regex_match(probe.Text(), std::regex("Сервер: 1/8 · (<1|[0-9]+) мс"))) << probe.Text();
    SettingsData::Language = Lang::EN;
    EXPECT_TRUE(std::regex_match(probe.Text(), std::regex("Server: 1/8 · (<1|[0-9]+) ms"))) << probe.Text();
    SettingsData::Language = Lang::ZH;
    EXPECT_TRUE(std::regex_match(probe.Text(), std::regex("服务器: 1/8 · (<1|[0-9]+) 毫秒"))) << probe.Text();
    SettingsData::Language = Lang::RU;

    // Refreshed while the hangar stays open: a second player shows.
    ASSERT_TRUE(arena.Join());
    ASSERT_TRUE(ProbeUntil(probe, address, arena.All(), [&] { return probe.Last().players == 2; }));
    EXPECT_EQ(probe.GetReach(), Reach::Up);

    // The server goes away: after the one query it forgives, the line says so.
    arena.server.net->Shutdown(false);
    const double downAt = Now();
    ASSERT_TRUE(ProbeUntil(probe, address, arena.All(), [&] { return probe.GetReach() == Reach::Down; }));
    EXPECT_GE(Now() - downAt, probe.timeoutSeconds) << "one lost answer does not make a server unreachable";
    EXPECT_EQ(probe.Text(), "Сервер недоступен");
    SettingsData::Language = Lang::EN;
    EXPECT_EQ(probe.Text(), "Server unreachable");
    SettingsData::Language = Lang::RU;

    // Back on the same port: the next refresh finds it.
    ASSERT_TRUE(arena.server.net->StartServer("127.0.0.1", port, 8));
    ASSERT_TRUE(ProbeUntil(probe, address, {&arena.server}, [&] { return probe.GetReach() == Reach::Up; }));
    EXPECT_EQ(probe.Last().players, 0);
}

TEST_F(ServerProbeTest, AHostNameIsLookedUpOffTheFrameAndANewAddressAsksAtOnce) {
    ArenaPeer server(true);
    ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 16));
    const std::string byName = "localhost:" + std::to_string(server.net->Port());
    ServerProbe probe;
    probe.refreshSeconds = 0.2;
    probe.timeoutSeconds = 1;
    ASSERT_TRUE(ProbeUntil(probe, byName, {&server}, [&] { return probe.GetReach() == Reach::Up; }));
    EXPECT_EQ(probe.Last().maxPlayers, 16);

    // Another address forgets the old answer at once; a name that does not exist is said to be so.
    const std::string nowhere = "no-such-arena.invalid:" + std::to_string(server.net->Port());
    probe.Poll(nowhere, Now());
    EXPECT_EQ(probe.GetReach(), Reach::Unknown);
    ASSERT_TRUE(ProbeUntil(
        probe, nowhere, {&server}, [&] { return probe.GetReach() == Reach::NotFound; }, 20));
    EXPECT_EQ(probe.Text(), "Адрес сервера не найден");

    // A server of another game version says so rather than showing players it would refuse.
    server.net->Shutdown(false);
    server.net->protocolVersion = static_cast<uint16_t>(eng::net::kProtocolVersion + 1);
    ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 16));
    const std::string other = "127.0.0.1:" + std::to_string(server.net->Port());
    ASSERT_TRUE(ProbeUntil(probe, other, {&server}, [&] { return probe.GetReach() != Reach::Unknown; }));
    EXPECT_EQ(probe.GetReach(), Reach::OtherVersion);
    EXPECT_EQ(probe.Text(), "Сервер: другая версия игры");
}

// The hangar itself: the line beside the online button, and the button usable either way.
class HangarServerLine : public testing::BootedHangar {
protected:
    void SetUp() override {
        BootedHangar::SetUp();
        ServerProbe::Enabled = true;
    }
    void TearDown() override {
        ServerProbe::Enabled = false;
        NetGame::Active = false;
        NetGame::ServerIp = NetGame::DefaultServerIp;
        NetGame::ServerPort = NetGame::Port;
        BootedHangar::TearDown();
    }
    // Steps the hangar (and `server`) until a label showing `text` is drawn.
    const testing::Record* WaitForLabel(ArenaPeer* server, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (std::chrono::steady_clock::now() < until) {
            sim.Step();
            if (server) server->sim.Step();
            if (const testing::Record* r = probe.Find(Kind::Text, text)) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "no \"" << text << "\"; shown:\n" << probe.Listing();
        return nullptr;
    }
    testing::GuiProbe probe{sim};
};

TEST_F(HangarServerLine, ShowsTheConfiguredServerBesideTheOnlineButtonUpOrDown) {
    ArenaPeer server(true);
    ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 16));
    const uint16_t port = server.net->Port();
    WriteFile(R"({"set_server": "127.0.0.1:)" + std::to_string(port) + R"("})");
    HangarUI& ui = Boot();
    ui.ServerStatus().refreshSeconds = 0.3;
    ui.ServerStatus().timeoutSeconds = 0.5;
    const testing::Record* line = WaitForLabel(&server, "Сервер: 0/16 · ");
    ASSERT_TRUE(line);
    const testing::Record* online = probe.Find(Kind::Button, "МУЛЬТИПЛЕЕР");
    ASSERT_TRUE(online);
    EXPECT_LT(line->rect.Bottom(), online->rect.y + 1) << "just above the button";
    EXPECT_LT(std::abs(line->rect.x - online->rect.x), 1.0f);

    // Nobody listens there any more: unreachable, and the button still takes the player online,
    // to the configured server.
    server.net->Shutdown(false);
    ASSERT_TRUE(WaitForLabel(nullptr, "Сервер недоступен"));
    ASSERT_TRUE(probe.Press("МУЛЬТИПЛЕЕР"));
    EXPECT_TRUE(NetGame::Active);
    EXPECT_EQ(NetGame::ServerIp, "127.0.0.1");
    EXPECT_EQ(NetGame::ServerPort, port);
}

TEST_F(HangarServerLine, TheSettingsRowSavesOnlyAValidAddress) {
    HangarUI& ui = Boot();
    ui.OpenTab(HangarUI::Tab::Settings);
    sim.StepSeconds(0.3);
    // Below the fold: the wheel brings it into view.
    sim.MoveMouse({960, 540});
    sim.Step();
    sim.GetInput().AddScroll(-20);
    sim.Step(2);
    ASSERT_TRUE(probe.Click(Kind::TextField, "127.0.0.1"));
    for (int i = 0; i < 3; ++i) sim.TapKey(eng::Key::Backspace);
    sim.Type(":");  // "127.0.:" is no address, nor was any text on the way there
    sim.Step(2);
    EXPECT_TRUE(probe.Find(Kind::Text, "Неверный адрес")) << probe.Listing();
    EXPECT_EQ(SettingsData::ServerAddress, "127.0.0.1");
    EXPECT_EQ(ReadFile().value("set_server", "127.0.0.1"), "127.0.0.1")
        << "nothing is saved while it is wrong";

    for (int i = 0; i < 8; ++i) sim.TapKey(eng::Key::Backspace);
    sim.Type("arena.example.org:7000");
    sim.Step(2);
    EXPECT_FALSE(probe.Find(Kind::Text, "Неверный адрес"));
    EXPECT_EQ(SettingsData::ServerAddress, "arena.example.org:7000");
    EXPECT_EQ(ReadFile()["set_server"], "arena.example.org:7000");

    // A later start reads it, and the online button takes it.
    SettingsData::Reset();
    Reopen();
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::ServerAddress, "arena.example.org:7000");
    EXPECT_TRUE(NetGame::SetServerAddress(SettingsData::ServerAddress));
    EXPECT_EQ(NetGame::ServerIp, "arena.example.org");
    EXPECT_EQ(NetGame::ServerPort, 7000);
}

}  // namespace
}  // namespace game
