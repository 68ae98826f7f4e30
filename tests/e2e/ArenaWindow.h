// The game's window in the online arena: a loopback server and a second client live in this
// process and step with the window's frames.
#pragma once

#include "../game/net/ArenaLoop.h"
#include "GameWindow.h"
#include "game/flow/GameBootstrap.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"

namespace e2e {

class ArenaWindowTest : public GameWindowTest {
protected:
    using GameWindowTest::GameWindowTest;

    void TearDown() override {
        if (game::NetGame::Active) game::NetGame::LeaveToHangar(sim->GetScene());
        Frames(2);
        GameWindowTest::TearDown();
    }
    // One frame of this window, the server and the other client, n times.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            sim->Step();
            server.sim.Step();
            other.sim.Step();
        }
    }
    // This window's own spawned tank, if it has one yet.
    game::NetTankController* Own() {
        for (game::NetTankController* t : sim->GetScene().FindAll<game::NetTankController>())
            if (t->IsSpawned() && t->IsOwner()) return t;
        return nullptr;
    }

    // The server on a free loopback port and the other client in it, with its tank spawned.
    bool StartServerAndOther() {
        return server.net->StartServer("127.0.0.1", 0, 8) && other.net->StartClient("127.0.0.1", server.net->Port()) &&
               game::arenatest::PumpUntil({&server, &other}, [&] { return other.Own() != nullptr; });
    }
    // This window goes online to that server; true once its tank and the other's are both in.
    bool JoinFromWindow() {
        eng::Scene& scene = sim->GetScene();
        scene.OnLoaded(game::GameBootstrap::Boot);
        game::NetGame::ServerIp = "127.0.0.1";
        game::NetGame::ServerPort = server.net->Port();
        game::NetGame::RequestClient(scene);
        for (int i = 0; i < 600 && !(Own() && other.TankOf(2)); ++i) Frames(1);
        return Own() != nullptr;
    }

    game::arenatest::ArenaPeer server{true};
    game::arenatest::ArenaPeer other{false};
};

}  // namespace e2e
