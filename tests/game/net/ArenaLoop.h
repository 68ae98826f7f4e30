#pragma once

// Loopback fixtures for the online arena: a server and clients, each its own scene with the real
// "NetTank" template and map, talking real ENet over 127.0.0.1 on an ephemeral port.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkManager.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"
#include "game/world/MapBuilder.h"

namespace game::arenatest {

struct ArenaPeer {
    eng::Sim sim{1.0f / 60.0f};
    eng::NetworkManager* net = nullptr;

    // A server builds the map only (as the dedicated server does), a client the whole arena.
    explicit ArenaPeer(bool server) {
        eng::Scene& scene = sim.GetScene();
        if (server) {
            eng::Random::Seed(NetGame::MapSeed);
            MapBuilder::Build(scene);
        } else {
            NetGame::BuildArena(scene);
        }
        NetGame::RegisterTemplate(scene);
        eng::SceneObject* o = scene.Create("NetworkManager");
        o->SetKeepOnReload(true);
        net = o->Add<eng::NetworkManager>();
        net->playerTemplate = NetGame::TemplateName;
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    NetTankController* TankOf(eng::ClientId owner) {
        for (NetTankController* t : Scene().FindAll<NetTankController>())
            if (t->IsSpawned() && t->OwnerClientId() == owner) return t;
        return nullptr;
    }
    NetTankController* Own() { return TankOf(net->LocalClientId()); }
};

inline bool PumpUntil(const std::vector<ArenaPeer*>& peers, const std::function<bool()>& done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        for (ArenaPeer* p : peers) p->sim.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

inline void Pump(const std::vector<ArenaPeer*>& peers, int frames) {
    for (int i = 0; i < frames; ++i) {
        for (ArenaPeer* p : peers) p->sim.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

// A server on 127.0.0.1 with `clients` clients connected, each seeing every tank.
struct Arena {
    ArenaPeer server{true};
    std::vector<std::unique_ptr<ArenaPeer>> clients;

    std::vector<ArenaPeer*> All() {
        std::vector<ArenaPeer*> v{&server};
        for (auto& c : clients) v.push_back(c.get());
        return v;
    }
    bool Listen() { return server.net->StartServer("127.0.0.1", 0, 8); }
    // Connects one more client and waits until every peer sees every tank.
    ArenaPeer* Join() {
        clients.push_back(std::make_unique<ArenaPeer>(false));
        ArenaPeer* c = clients.back().get();
        if (!c->net->StartClient("127.0.0.1", server.net->Port())) return nullptr;
        const size_t n = clients.size();
        const bool ok = PumpUntil(All(), [&] {
            if (!c->net->IsConnected()) return false;
            for (ArenaPeer* p : All())
                if (p->Scene().FindAll<NetTankController>().size() != n) return false;
            return true;
        });
        return ok ? c : nullptr;
    }
};

}  // namespace game::arenatest
