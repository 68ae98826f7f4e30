#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace eng {
class Scene;
class NetworkManager;
}  // namespace eng

namespace game {

// Switches the game between its single-player life and the online arena, and starts the
// dedicated server. A static class: its state survives scene reloads.
//
// Client: RequestClient (the hangar's online button) sets Active and reloads the scene; the
// start-up hook then runs BootClient, which builds the arena from MapSeed and connects to the
// configured server. LeaveToHangar shuts the manager down, clears Active and reloads; the start-up
// hook then runs OnReturnedToHangar, which re-creates the game-state object without quick chat.
// Server: BootServer builds the same map (no interface) and listens.
class NetGame {
public:
    static constexpr uint16_t Port = 7777;
    static constexpr uint32_t MapSeed = 20260611;
    static constexpr const char* DefaultServerIp = "127.0.0.1";
    static constexpr const char* TemplateName = "NetTank";

    static inline bool Active = false;
    // The server the client connects to: the settings' address (or --server), port included.
    static inline std::string ServerIp = DefaultServerIp;
    static inline uint16_t ServerPort = Port;

    static void RequestClient(eng::Scene& scene);
    // Runs from the start-up hook after every scene load: the client boot or the way back to the
    // hangar when one is due. True when it handled the load (the hook does nothing more).
    static bool OnSceneReloaded(eng::Scene& scene);
    static void BootClient(eng::Scene& scene);
    static void BuildArena(eng::Scene& scene);
    // Registers the "NetTank" template built in code.
    static void RegisterTemplate(eng::Scene& scene);
    // The manager on its own object that survives reloads; false (with an error) when the
    // "NetTank" template is missing.
    static bool CreateManager(eng::Scene& scene);
    static eng::NetworkManager* Transport() { return manager.Get(); }
    // Builds the map, listens on bind:port (0: any free port) for at most maxPlayers, of them at
    // most perAddress from one IP address, and logs a status line every statusSeconds; false when
    // the server could not start.
    static bool BootServer(eng::Scene& scene, const std::string& bind = "0.0.0.0", uint16_t port = Port,
                           int maxPlayers = 16, double statusSeconds = 60, int perAddress = 8);
    static void LeaveToHangar(eng::Scene& scene);
    static void OnReturnedToHangar(eng::Scene& scene);
    // Client: drops the current connection attempt and connects again.
    static void Reconnect(eng::Scene& scene);
    // The setting's value as host and port ("HOST" or "HOST:PORT"); false leaves both as they are.
    static bool SetServerAddress(const std::string& text);

    // Managers made since the process started (tests see a fresh one per visit).
    static int ManagersCreated() { return managersCreated; }

private:
    static inline eng::Ref<eng::NetworkManager> manager;
    static inline bool returning = false;
    static inline int managersCreated = 0;
};

}  // namespace game
