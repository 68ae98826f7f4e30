// The arena's connection across a stay in the background and after a loss: kept while the game
// runs in the background, made again by itself when the server gave up on a stopped game, and by
// the "Переподключиться" button when the server went away. A real server on 127.0.0.1 with an
// ephemeral port and short timeouts, and the whole game as the client.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../GuiProbe.h"
#include "../TempPrefs.h"
#include "ArenaLoop.h"
#include "engine/input/Input.h"
#include "game/flow/GameBootstrap.h"
#include "game/net/NetArenaHud.h"

namespace game {
namespace {

using namespace arenatest;
using Clock = std::chrono::steady_clock;

class NetReconnect : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        // A server that gives up on a silent client after a second at most.
        server.net->limits.timeoutMinMs = 500;
        server.net->limits.timeoutMaxMs = 1000;
        ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 8));
        port = server.net->Port();
        NetGame::ServerIp = "127.0.0.1";
        NetGame::ServerPort = port;
        NetGame::Active = true;  // as --server starts the game
        sim.GetInput().SetScreenSize({1280, 720});
        sim.GetScene().OnLoaded(GameBootstrap::Boot);
        sim.Step();
        hud = sim.GetScene().Find<NetArenaHud>();
        ASSERT_TRUE(hud);
        ASSERT_TRUE(NetGame::Transport());
        NetGame::Transport()->limits.timeoutMaxMs = 1000;  // the same wait, on this side
        ASSERT_TRUE(Spawned());
    }
    void TearDown() override {
        if (NetGame::Active) NetGame::LeaveToHangar(sim.GetScene());
        sim.Step(2);
        NetGame::ServerIp = NetGame::DefaultServerIp;
        NetGame::ServerPort = NetGame::Port;
        TempPrefs::TearDown();
    }
    NetTankController* Own() {
        for (NetTankController* t : sim.GetScene().FindAll<NetTankController>())
            if (t->IsSpawned() && t->IsOwner()) return t;
        return nullptr;
    }
    // Frames of both until `done`, for at most `seconds`; the client only when `client`.
    bool Until(const std::function<bool()>& done, double seconds = 5, bool client = true) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > until) return false;
            if (client) sim.Step();
            server.sim.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void For(double seconds, bool client = true) {
        Until([] { return false; }, seconds, client);
    }
    bool Spawned() {
        return Until(
            [&] { return Own() != nullptr && server.TankOf(NetGame::Transport()->LocalClientId()); });
    }
    eng::ClientId Id() { return NetGame::Transport()->LocalClientId(); }

    ArenaPeer server{true};
    uint16_t port = 0;
    eng::Sim sim{1.0f / 60};
    NetArenaHud* hud = nullptr;
};

TEST_F(NetReconnect, TheConnectionIsKeptWhileTheGameRunsInTheBackground) {
    const eng::ClientId id = Id();
    sim.GetInput().SetBackground(true);
    sim.Step();  // the frame that goes: the tank stops behind its menu
    EXPECT_TRUE(Own()->MenuOpen());
    For(2.5);  // empty frames only, more than twice as long as the server waits for a silent client
    EXPECT_EQ(server.net->ConnectedClients().size(), 1u);
    EXPECT_TRUE(NetGame::Transport()->IsConnected());

    sim.GetInput().SetBackground(false);
    For(0.3);
    EXPECT_EQ(Id(), id) << "the same player, tank and score";
    EXPECT_EQ(hud->AutoReconnects(), 0);
    ASSERT_TRUE(Own());
    EXPECT_TRUE(Own()->MenuOpen());
}

TEST_F(NetReconnect, AGameStoppedInTheBackgroundConnectsAgainOnItsReturn) {
    const eng::ClientId id = Id();
    sim.GetInput().SetBackground(true);
    sim.Step();
    // The system stops the game: not even the empty frames run. The server gives it up.
    ASSERT_TRUE(Until([&] { return server.net->ConnectedClients().empty(); }, 5, false));
    For(0.2, false);

    sim.GetInput().SetBackground(false);
    sim.Step();  // back: the silence was longer than the server waits, so it is lost at once
    EXPECT_EQ(hud->AutoReconnects(), 1);
    ASSERT_TRUE(Spawned());
    EXPECT_NE(Id(), id) << "a new connection";
    EXPECT_TRUE(NetArenaHud::StatusText().empty());

    // A loss with no stay in the background is left to the player.
    server.net->Shutdown(false);
    ASSERT_TRUE(Until(
        [] { return NetGame::Transport()->GetClientState() == eng::NetworkManager::ClientState::Lost; }));
    For(0.3);
    EXPECT_EQ(hud->AutoReconnects(), 1);
}

TEST_F(NetReconnect, TheReconnectButtonBringsThePlayerBackOnceTheServerIsUp) {
    testing::GuiProbe probe(sim);
    server.net->Shutdown(false);
    ASSERT_TRUE(Until([] { return NetArenaHud::StatusText() == "Нет связи с сервером"; }));
    sim.Step();
    ASSERT_TRUE(probe.Find(testing::Record::Kind::Button, "Переподключиться")) << probe.Listing();

    // Pressed while the server is still away: tried, and lost again (a refusal or no answer).
    ASSERT_TRUE(probe.Press("Переподключиться"));
    EXPECT_EQ(NetArenaHud::StatusText(), "Подключение…");

    ASSERT_TRUE(server.net->StartServer("127.0.0.1", port, 8));
    ASSERT_TRUE(Until([] { return NetArenaHud::StatusText() != "Подключение…"; }, 12));
    if (!NetGame::Transport()->IsConnected()) {
        ASSERT_TRUE(probe.Press("Переподключиться"));
    }
    ASSERT_TRUE(Spawned());
    EXPECT_TRUE(NetArenaHud::StatusText().empty());
    EXPECT_TRUE(probe.Find(testing::Record::Kind::Button, "Переподключиться") == nullptr);
}

class NetArenaAddress : public testing::TempPrefs {};

TEST_F(NetArenaAddress, AServerNameThatIsNotFoundIsSaidSoAndTheFramesGoOn) {
    NetGame::ServerIp = "no-such-arena.invalid";
    NetGame::ServerPort = NetGame::Port;
    NetGame::Active = true;
    eng::Sim sim;
    sim.GetScene().OnLoaded(GameBootstrap::Boot);
    sim.Step(2);
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (NetArenaHud::StatusText() == "Подключение…" && Clock::now() < until) {
        sim.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(NetArenaHud::StatusText(), "Нет связи с сервером: адрес не найден");
    NetGame::LeaveToHangar(sim.GetScene());
    sim.Step(2);
    NetGame::ServerIp = NetGame::DefaultServerIp;
}

}  // namespace
}  // namespace game
