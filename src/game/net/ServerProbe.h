#pragma once

#include <string>

#include "engine/net/NetStatus.h"

namespace game {

// The hangar's word on the configured server beside the online button: asks it for its status
// (players and ping, without connecting) every refreshSeconds and keeps the last answer until the
// next one is in, so the line does not flicker. One unanswered query after an answer is taken
// for a lost datagram (asked again at once); the second in a row makes the server unreachable.
// Never blocks: call Poll once a frame.
class ServerProbe {
public:
    enum class Reach { Unknown, Up, Down, NotFound, OtherVersion };  // NotFound: no such host name

    // The hangar asks only while this is on. The unit tests turn it off for every screen they
    // boot (they never talk to a fixed port) and on for the few that point it at a test server.
    static inline bool Enabled = true;

    double refreshSeconds = 3;
    float timeoutSeconds = 2;  // a server that has not answered by then counts as unreachable

    // `address` is "HOST" or "HOST:PORT" (the arena's port by default); a new address forgets
    // what was known about the old one and asks at once. `now` in seconds of any steady clock.
    void Poll(const std::string& address, double now);

    Reach GetReach() const { return reach; }
    const eng::ServerStatus& Last() const { return last; }
    // "Сервер: 3/16 · 24 мс", "Сервер недоступен", … in the interface language.
    std::string Text() const;

private:
    eng::StatusQuery query;
    std::string address;
    bool asking = false;
    int misses = 0;  // unanswered queries in a row
    double nextAt = 0;
    Reach reach = Reach::Unknown;
    eng::ServerStatus last;
};

}  // namespace game
