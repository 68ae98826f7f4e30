#pragma once

// Loopback fixtures for the networking tests: peers (a scene each, with a network manager) in
// one process, talking real ENet over 127.0.0.1 on ephemeral ports.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkComponent.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkTransform.h"

namespace eng::nettest {

inline constexpr uint32_t kFire = 2232181562u;
inline constexpr uint32_t kTracer = 15779724u;
inline constexpr uint32_t kRename = 2888737937u;

struct Shot {
    ClientId sender;
    Vec3 origin, dir;
};

// A small networked tank: owner-written aim, server-written score, one server and two client
// calls, and an owner-authoritative transform beside it.
class TestTank : public NetworkComponent {
public:
    NetVar<float> yaw{"yaw", NetWrite::Owner};
    NetVar<float> hp{"hp", NetWrite::Server};
    NetVar<int32_t> kills{"kills", NetWrite::Server};
    NetVar<std::string> label{"label", NetWrite::Server};

    std::vector<Shot> shots;
    std::vector<Shot> tracers;
    std::vector<std::optional<std::string>> names;
    std::vector<std::pair<float, float>> yawChanges, hpChanges;
    float yawAtSpawn = -1, hpAtSpawn = -1;
    int spawns = 0, despawns = 0;

    TestTank() {
        RegisterVar(yaw);
        RegisterVar(hp);
        RegisterVar(kills);
        RegisterVar(label);
        RegisterServerRpc<Vec3, Vec3>(kFire, [this](ClientId sender, Vec3 o, Vec3 d) { shots.push_back({sender, o, d}); });
        RegisterClientRpc<Vec3, Vec3>(kTracer, [this](Vec3 o, Vec3 d) { tracers.push_back({kServerId, o, d}); });
        RegisterClientRpc<std::optional<std::string>>(kRename, [this](std::optional<std::string> n) { names.push_back(n); });
    }
    void OnNetworkSpawn() override {
        spawns++;
        yawAtSpawn = yaw.Get();
        hpAtSpawn = hp.Get();
        yaw.Subscribe([this](float a, float b) { yawChanges.emplace_back(a, b); });
        hp.Subscribe([this](float a, float b) { hpChanges.emplace_back(a, b); });
        if (IsServer()) hp.Set(2000);
    }
    void OnNetworkDespawn() override {
        despawns++;
        despawnedTotal++;
    }
    static inline int despawnedTotal = 0;  // outlives the tanks

    bool Fire(Vec3 o, Vec3 d) { return CallServerRpc(kFire, o, d); }
    bool Tracer(Vec3 o, Vec3 d) { return CallClientRpc(kTracer, o, d); }
    bool Rename(std::optional<std::string> n) { return CallClientRpc(kRename, n); }
};

class OwnerTransform : public NetworkTransform {
public:
    bool IsServerAuthoritative() const override { return false; }
};

inline void RegisterTank(Scene& scene) {
    scene.GetTemplates().Register("Tank", [](Scene& s) {
        SceneObject* o = s.Create("Tank");
        o->Add<NetworkObject>();
        o->Add<OwnerTransform>();
        o->Add<TestTank>();
        return o;
    });
}

// One peer: its own scene, stepped headless, with the manager on an object that survives reloads.
struct Peer {
    Sim sim{1.0f / 60.0f};
    NetworkManager* net = nullptr;
    std::vector<NetEvent> events;

    Peer() {
        RegisterTank(sim.GetScene());
        SceneObject* o = sim.GetScene().Create("NetworkManager");
        o->SetKeepOnReload(true);
        net = o->Add<NetworkManager>();
        net->playerTemplate = "Tank";
        net->onEvent = [this](const NetEvent& e) { events.push_back(e); };
    }
    Scene& GetScene() { return sim.GetScene(); }
    std::vector<TestTank*> Tanks() { return GetScene().FindAll<TestTank>(); }
    TestTank* TankOf(ClientId owner) {
        for (TestTank* t : Tanks())
            if (t->IsSpawned() && t->OwnerClientId() == owner) return t;
        return nullptr;
    }
};

// Steps every peer a frame at a time (about a millisecond of real time apart) until `done` holds
// or `seconds` of real time have passed. Returns done().
inline bool PumpUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        for (Peer* p : peers) p->sim.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

inline void Pump(const std::vector<Peer*>& peers, int frames) {
    for (int i = 0; i < frames; ++i) {
        for (Peer* p : peers) p->sim.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// A server on an ephemeral loopback port.
inline bool Listen(Peer& server, int maxClients = 8) { return server.net->StartServer("127.0.0.1", 0, maxClients); }

inline bool Join(Peer& client, Peer& server, std::vector<Peer*> others = {}) {
    if (!client.net->StartClient("127.0.0.1", server.net->Port())) return false;
    others.push_back(&server);
    others.push_back(&client);
    return PumpUntil(others, [&] { return client.net->IsConnected() && client.TankOf(client.net->LocalClientId()); });
}

}  // namespace eng::nettest
