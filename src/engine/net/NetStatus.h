#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/NameLookup.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetTypes.h"

namespace eng {

// Server side of the status query: decides whether a datagram gets an answer and builds it.
// Queries are limited per address and in total, and the reply is never longer than the query.
class StatusResponder {
public:
    explicit StatusResponder(const NetLimits& limits) : limits(limits) {}

    // The reply to `datagram` from IPv4 `address`, or empty when it gets none (malformed, over
    // the limit). `now` in seconds.
    std::vector<uint8_t> Answer(uint32_t address, std::span<const uint8_t> datagram, double now,
                                const net::StatusReply& info);
    size_t RememberedAddresses() const { return perAddress.size(); }

private:
    const NetLimits& limits;
    std::unordered_map<uint32_t, TokenBucket> perAddress;
    TokenBucket total{0, 0, 0, 0};
    bool started = false;
};

// What a server said about itself.
struct ServerStatus {
    uint16_t version = 0;
    uint16_t players = 0;
    uint16_t maxPlayers = 0;
    std::string arenaName;
    float pingMs = 0;
    bool Compatible() const { return version == net::kProtocolVersion; }
};

// Client side: asks a server for its status without connecting and measures the ping. Poll it
// once per frame; neither call blocks: a host name other than a dotted address is looked up on a
// thread of its own (a lookup can take seconds without a network), and the timeout counts from
// Send, the lookup included. A name found is kept for a minute; a name still being looked up
// when the next query is sent is waited for, not looked up again.
class StatusQuery {
public:
    enum class State { Idle, Waiting, Answered, TimedOut, Failed };

    StatusQuery();
    ~StatusQuery();
    StatusQuery(const StatusQuery&) = delete;
    StatusQuery& operator=(const StatusQuery&) = delete;

    // Sends one query (forgetting any earlier one). False when no socket could be opened; a host
    // name that does not resolve turns the query Failed in a later Poll.
    bool Send(const std::string& host, uint16_t port, float timeoutSeconds = 2);
    // Reads any reply that has arrived; Answered once one matched, TimedOut after the timeout,
    // Failed when the name did not resolve or the query could not be sent.
    State Poll();
    State GetState() const { return state; }
    // Failed because the host name was not found.
    bool NameNotFound() const { return nameNotFound; }
    const ServerStatus& Result() const { return result; }

private:
    struct Socket;
    bool Transmit();
    std::unique_ptr<Socket> socket;
    NameLookup lookup;
    bool looking = false;   // the query waits for `lookup`
    bool nameNotFound = false;
    std::string knownName;  // the last name found, its address and when
    uint32_t knownHost = 0;
    std::chrono::steady_clock::time_point knownAt;
    State state = State::Idle;
    ServerStatus result;
    uint32_t nonce = 0;
    uint32_t serverHost = 0;
    uint16_t serverPort = 0;
    std::chrono::steady_clock::time_point askedAt;  // Send: the timeout counts from here
    std::chrono::steady_clock::time_point sentAt;   // the datagram left: the ping counts from here
    float timeout = 2;
};

}  // namespace eng
