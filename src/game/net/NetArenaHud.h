#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/net/NetProtocol.h"

namespace game {

// The client arena's connection line ("Подключение…", "Нет связи с сервером" with a reconnect
// button, a refusal with its reason) and, while this client has no tank of its own (not yet
// connected, refused, lost), the pause menu on Escape, so that the way back to the hangar is
// always open.
class NetArenaHud : public eng::Component {
public:
    // The connection line for the current state of the client; empty once connected.
    static std::string StatusText();
    static std::string ReasonText(eng::net::RefuseReason reason);
    bool MenuOpen() const { return menuOpen; }

    void Update() override;
    void OnGUI() override;

private:
    bool OwnTankSpawned() const;
    bool menuOpen = false, confirmExit = false;
};

}  // namespace game
