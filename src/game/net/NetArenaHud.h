#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/net/NetProtocol.h"

namespace game {

// The client arena's connection line ("Подключение…", "Нет связи с сервером" with a reconnect
// button, a refusal with its reason) and, while this client has no tank of its own (not yet
// connected, refused, lost), the pause menu on Escape, so that the way back to the hangar is
// always open.
//
// In the background (a phone's home button) the networking layer keeps the connection up for as
// long as the system lets the game run. Back in the foreground, a connection that was up (or
// being made) when the game left and has been lost since, or is lost within ReturnGrace seconds
// of coming back (the server gave up on a game that was stopped), is made again by itself.
class NetArenaHud : public eng::Component {
public:
    // Longer than a server waits for a silent client, plus a little.
    static constexpr double ReturnGrace = 12;

    // The connection line for the current state of the client; empty once connected.
    static std::string StatusText();
    static std::string ReasonText(eng::net::RefuseReason reason);
    bool MenuOpen() const { return menuOpen; }
    // Connections made again by themselves after a return (tests, logs).
    int AutoReconnects() const { return reconnects; }

    void Update() override;
    void OnGUI() override;

private:
    bool OwnTankSpawned() const;
    // Reconnects after a return from the background when the connection has been lost.
    void KeepAcrossBackground();
    bool menuOpen = false, confirmExit = false;
    bool wasOnline = false;      // connected or connecting when the game went to the background
    double returnedAt = -1;      // unscaled time of the return, while the grace lasts
    int reconnects = 0;
};

}  // namespace game
