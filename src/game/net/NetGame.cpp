/*
 * Starts, rejoins and leaves the online arena, and starts the dedicated server. A client enters
 * and leaves through a scene reload: RequestClient and LeaveToHangar set flags and ask for it, and
 * OnSceneReloaded reads them to boot the arena or restore the hangar. The tank template has to be
 * registered before the manager is created, because CreateManager refuses without it.
 */
#include "game/net/NetGame.h"

#include <algorithm>
#include <exception>

#include "engine/app/CommandLine.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/input/TouchControls.h"
#include "game/net/NetArenaHud.h"
#include "game/net/NetHitNumbers.h"
#include "game/net/NetScoreboard.h"
#include "game/net/NetTankController.h"
#include "game/net/OwnerNetworkTransform.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankRig.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace game {

namespace {

// The dedicated server's one-line status every `interval` seconds (a minute by default): players
// and traffic per second.
class ServerStatusLog : public eng::Component {
public:
    double interval = 60;

    // Looks for the manager on its own object, so it has to be added there, as BootServer does.
    // The first call on a listening manager only sets the starting mark, as there is no span to
    // measure yet.
    void Update() override {
        eng::NetworkManager* m = Get<eng::NetworkManager>();
        if (!m || !m->IsListening()) return;
        const double now = m->Clock();
        if (last < 0) {
            Mark(*m, now);
            return;
        }
        if (now - last < interval) return;
        const eng::NetCounters& c = m->Counters();
        // The rates use the time that really passed, since a frame seldom falls exactly on the
        // interval: 120000 bytes over 60 s print as 2000 B/s.
        const double secs = now - last;
        // Unlike the traffic, these are running totals, not differences, and they are summed over
        // the tanks now in the scene. The counts of a tank that has gone drop out.
        int earlyShots = 0, farShots = 0, badShots = 0, liveRespawns = 0, accepted = 0;
        for (NetTankController* t : GetScene().FindAll<NetTankController>()) {
            earlyShots += t->DroppedCalls().earlyShots;
            farShots += t->DroppedCalls().farShots;
            badShots += t->DroppedCalls().badShots;
            liveRespawns += t->DroppedCalls().liveRespawns;
            accepted += t->DroppedCalls().acceptedShots;
        }
        eng::Log::Info("status: {}/{} players, in {:.0f} B/s, out {:.0f} B/s; refused poses {}, calls {}; "
                       "dropped shots early {}, far {}, bad {}; live respawns {}; shots {}",
                       m->ConnectedClients().size(), m->MaxClients(), (c.udpBytesIn - bytesIn) / secs,
                       (c.udpBytesOut - bytesOut) / secs, c.refusedPoses, c.refusedCalls, earlyShots, farShots,
                       badShots, liveRespawns, accepted);
        Mark(*m, now);
    }

private:
    // Time and byte counts are taken together, so the next difference and its divisor cover the
    // same span.
    void Mark(const eng::NetworkManager& m, double now) {
        last = now;
        bytesIn = m.Counters().udpBytesIn;
        bytesOut = m.Counters().udpBytesOut;
    }
    // Negative until the first mark.
    double last = -1;
    uint64_t bytesIn = 0, bytesOut = 0;
};

// Builds the tank that both client and server register as the player template, at the origin and
// with one paint for both colours.
eng::SceneObject* BuildNetTank(eng::Scene& scene) {
    const eng::Color paint(0.22f, 0.40f, 0.20f, 1);
    const TankRig rig = SceneFactory::BuildT34(scene, eng::Vec3(0), NetGame::TemplateName, paint, paint, false,
                                               false, false, false, false);
    eng::SceneObject* root = rig.root.Get();
    // The owner places the tank itself every frame; the body only carries the colliders.
    if (auto* rb = root->Get<eng::RigidBody>()) rb->SetKinematic(true);
    root->Add<eng::NetworkObject>();
    root->Add<TankCommands>();
    root->Add<OwnerNetworkTransform>();
    auto* tank = root->Add<NetTankController>();
    // Handing over the rig's parts matters beyond the controller itself: NetBot aims through
    // turret and gun, and without a muzzle it holds its fire.
    tank->turret = rig.turret;
    tank->gun = rig.gun;
    tank->muzzle = rig.muzzle;
    tank->sight = rig.sight;
    return root;
}

}  // namespace

// Text that can't be parsed leaves the stored address untouched. Port is handed to the parser as
// its default.
bool NetGame::SetServerAddress(const std::string& text) {
    const auto hp = eng::ParseHostPort(text, Port);
    if (!hp) return false;
    ServerIp = hp->host;
    ServerPort = static_cast<uint16_t>(hp->port);
    return true;
}

void NetGame::RequestClient(eng::Scene& scene) {
    Active = true;
    // OnSceneReloaded tests this flag first, so a return still pending would otherwise win over
    // the new request.
    returning = false;
    scene.RequestReload();
}

bool NetGame::OnSceneReloaded(eng::Scene& scene) {
    if (returning) {
        // Used up by one reload, whereas Active stays set, so further reloads boot the arena again
        // until LeaveToHangar clears it.
        returning = false;
        OnReturnedToHangar(scene);
        return true;
    }
    if (!Active) return false;
    BootClient(scene);
    return true;
}

void NetGame::RegisterTemplate(eng::Scene& scene) { scene.GetTemplates().Register(TemplateName, BuildNetTank); }

void NetGame::BuildArena(eng::Scene& scene) {
    // Has to precede the building of the environment. BootServer seeds with the same value before
    // its own map, so both start from the same random sequence.
    eng::Random::Seed(MapSeed);
    SceneFactory::BuildEnvironment(scene);
    // Removes the cameras present after the environment is built, leaving the one created below as
    // the scene's camera.
    for (eng::Camera* c : scene.FindAll<eng::Camera>()) scene.DestroyNow(&c->Object());
    eng::SceneObject* camObj = scene.Create("MainCamera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->Add<eng::Camera>();
    cam->clear = eng::Camera::Clear::SolidColor;
    cam->background = eng::Color(0.55f, 0.72f, 0.9f, 1);
    camObj->Add<eng::AudioListener>();
    camObj->GetTransform().SetPositionAndRotation(eng::Vec3(0, 20, -25), eng::math::Euler(40, 0, 0));
    scene.Create("Scoreboard")->Add<NetScoreboard>();
    eng::SceneObject* screens = scene.Create("NetStatus");
    screens->Add<NetArenaHud>();
    screens->Add<NetHitNumbers>();
    // Set before the component is added, so the arena layout is in force from its creation. The
    // flag is static and does not go away with the scene; LeaveToHangar clears it.
    TouchControls::NetMode = true;
    scene.Create("NetTouch")->Add<TouchControls>();
}

bool NetGame::CreateManager(eng::Scene& scene) {
    if (!scene.GetTemplates().Has(TemplateName)) {
        eng::Log::Error("NetGame: нет Resources/NetTank.prefab — запусти «Vorlund ▸ Setup Net Tank Prefab».");
        return false;
    }
    eng::SceneObject* o = scene.Create("NetworkManager");
    // Lets the manager outlive a scene reload, which is why LeaveToHangar destroys it by hand.
    o->SetKeepOnReload(true);
    auto* m = o->Add<eng::NetworkManager>();
    m->playerTemplate = TemplateName;
    manager = m;
    ++managersCreated;
    return true;
}

void NetGame::BootClient(eng::Scene& scene) {
    // Started straight into the arena (--server), the hangar has not loaded the player's data.
    GarageData::Load();
    SettingsData::Load(scene.GetInput().IsMobilePlatform());
    BuildArena(scene);
    RegisterTemplate(scene);
    if (!CreateManager(scene)) return;
    // A failed start only warns. The arena and its HUD are already built, so the player can still
    // reconnect or leave from there.
    if (!manager->StartClient(ServerIp, ServerPort))
        eng::Log::Warn("NetGame: no connection to {}:{}: {}", ServerIp, ServerPort, manager->LastError());
}

// Reuses the manager if there is one, closing its old connection before starting again. The
// outcome is not returned: NetArenaHud and NetBot see it by polling the client state.
void NetGame::Reconnect(eng::Scene& scene) {
    eng::NetworkManager* m = manager.Get();
    if (!m) {
        RegisterTemplate(scene);
        if (!CreateManager(scene)) return;
        m = manager.Get();
    }
    m->Shutdown(false);
    m->StartClient(ServerIp, ServerPort);
}

bool NetGame::BootServer(eng::Scene& scene, const std::string& bind, uint16_t port, int maxPlayers,
                         double statusSeconds, int perAddress) {
    eng::Random::Seed(MapSeed);
    // A map that fails with a standard exception is not fatal: the server logs it and goes on to
    // listen.
    try {
        MapBuilder::Build(scene);
    } catch (const std::exception& e) {
        eng::Log::Warn("NetGame: карта на сервере не построилась — {}", e.what());
    }
    RegisterTemplate(scene);
    if (!CreateManager(scene)) return false;
    eng::NetworkManager* m = manager.Get();
    m->Object().Add<ServerStatusLog>()->interval = statusSeconds;
    // Zero or a negative number becomes 1. Without the lower bound, a negative value would turn
    // into a huge limit in the cast to size_t.
    m->limits.duplicatePeers = static_cast<size_t>(std::max(perAddress, 1));
    // Joins, leaves and refusals are logged by the manager itself.
    if (m->StartServer(bind, port, maxPlayers)) {
        eng::Log::Info("NetGame: СЕРВЕР слушает :{}", m->Port());
        return true;
    }
    eng::Log::Error("NetGame: СЕРВЕР — старт не удался ({})", m->LastError());
    return false;
}

void NetGame::LeaveToHangar(eng::Scene& scene) {
    scene.GetInput().SetCursorLocked(false);
    scene.GetInput().SetCursorVisible(true);
    Active = false;
    TouchControls::NetMode = false;
    if (eng::NetworkManager* m = manager.Get()) {
        // The connection is shut down while its object still exists; the reference is cleared
        // after that, so a later Reconnect would create a new manager.
        m->Shutdown(false);
        scene.DestroyNow(&m->Object());
    }
    manager.Reset();
    returning = true;
    scene.RequestReload();
}

void NetGame::OnReturnedToHangar(eng::Scene& scene) {
    // Does nothing if the reloaded scene already has its game state, which avoids building a
    // second one.
    if (scene.Find<GameManager>()) return;
    GameBootstrap::BuildGameState(scene, false);
}

}  // namespace game
