#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/net/NetProtocol.h"

namespace eng {

// Client ids: the server is 0, clients are 1, 2, … in the order they were accepted, never reused
// within one server's life.
using ClientId = uint32_t;
inline constexpr ClientId kServerId = 0;

// Who may write a replicated variable.
enum class NetWrite : uint8_t { Owner, Server };

// Something that happened to a connection; delivered through NetworkManager::onEvent during
// Service().
struct NetEvent {
    enum class Kind {
        ClientConnected,     // server: a client passed the handshake (client = its id)
        ClientDisconnected,  // server: an accepted client left, timed out or was dropped
        Connected,           // client: the server accepted us (client = our id)
        Disconnected,        // client: the connection ended (reason says why)
        Refused,             // client: the server refused us (reason, text)
    };
    Kind kind = Kind::Connected;
    ClientId client = kServerId;
    net::RefuseReason reason = net::RefuseReason::None;
    bool timedOut = false;
    std::string text;
};

// A token bucket: `rate` tokens per second up to `burst`; Take fails when too few are left.
struct TokenBucket {
    float rate = 1;
    float burst = 1;
    float tokens = 1;
    double last = 0;

    void Reset(float r, float b, double now) {
        rate = r;
        burst = b;
        tokens = b;
        last = now;
    }
    bool Take(float n, double now) {
        if (now > last) tokens = std::min(burst, tokens + static_cast<float>(now - last) * rate);
        last = std::max(last, now);
        if (tokens < n) return false;
        tokens -= n;
        return true;
    }
};

// Limits of a server on the open internet (ENet's own defaults allow 32 MiB packets).
struct NetLimits {
    size_t maxPacketSize = 64 * 1024;
    size_t maxWaitingData = 256 * 1024;
    size_t duplicatePeers = 8;  // connections from one IP address
    // Per client, on every message it sends; a client that runs dry is disconnected.
    float messagesPerSecond = 200;
    float messageBurst = 400;
    float bytesPerSecond = 48 * 1024;
    float byteBurst = 96 * 1024;
    int malformedLimit = 32;  // malformed messages from one client before it is dropped
    // A peer silent for longer is dropped (ENet's timeout, milliseconds).
    uint32_t timeoutMinMs = 5000;
    uint32_t timeoutMaxMs = 10000;
    float handshakeSeconds = 5;  // from ENet connect to a valid Hello
    // Status queries: per address and for the whole server, per second.
    float statusPerAddress = 4;
    float statusAddressBurst = 8;
    float statusPerSecond = 400;
    size_t statusAddresses = 1024;  // addresses remembered for the per-address limit
};

}  // namespace eng
