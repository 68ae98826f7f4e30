/*
 * Answers status queries on a server and asks them from a client, outside any connection. Answer
 * charges a valid datagram to its address's token bucket and to a shared one, then echoes the
 * nonce in the reply. Send draws a nonce and either transmits at once or leaves the query waiting
 * on a name lookup. Poll finishes that lookup, transmits, and reads datagrams until one matches or
 * the timeout passes.
 */
#include "engine/net/NetStatus.h"

#include <enet/enet.h>

#include <random>

#include "engine/net/EnetLibrary.h"

namespace eng {

std::vector<uint8_t> StatusResponder::Answer(uint32_t address, std::span<const uint8_t> datagram, double now,
                                             const net::StatusReply& info) {
    const auto request = net::DecodeStatusRequest(datagram);
    if (!request) return {};
    // The shared bucket starts with no tokens and a zero rate, because the constructor has no
    // clock value; the first valid query fills it.
    if (!started) {
        total.Reset(limits.statusPerSecond, limits.statusPerSecond, now);
        started = true;
    }
    auto it = perAddress.find(address);
    if (it == perAddress.end()) {
        if (perAddress.size() >= limits.statusAddresses) {
            // Forget addresses whose bucket has refilled: they are as good as new.
            const double refill = limits.statusAddressBurst / std::max(0.001f, limits.statusPerAddress);
            // With the default burst of 8 and 4 tokens a second, entries idle for 2 seconds go.
            // The scan runs only when a new address meets a full table; if nothing can go, that
            // address gets no answer.
            std::erase_if(perAddress, [&](const auto& kv) { return now - kv.second.last >= refill; });
            if (perAddress.size() >= limits.statusAddresses) return {};
        }
        it = perAddress.emplace(address, TokenBucket{}).first;
        it->second.Reset(limits.statusPerAddress, limits.statusAddressBurst, now);
    }
    // The order matters: a query refused by its address's bucket takes nothing from the shared
    // one.
    if (!it->second.Take(1, now) || !total.Take(1, now)) return {};
    net::StatusReply reply = info;
    reply.nonce = request->nonce;
    return net::EncodeStatusReply(reply, datagram.size());
}

struct StatusQuery::Socket {
    ENetSocket fd = ENET_SOCKET_NULL;
    bool enet = false;
    // The socket is closed before the ENet reference it was opened under is released. Each step is
    // skipped if Send never got that far, so its early returns need no cleanup of their own.
    ~Socket() {
        if (fd != ENET_SOCKET_NULL) enet_socket_destroy(fd);
        if (enet) net::ReleaseEnet();
    }
};

StatusQuery::StatusQuery() = default;
StatusQuery::~StatusQuery() = default;

bool StatusQuery::Send(const std::string& host, uint16_t port, float timeoutSeconds) {
    // Set first, so that every early return below leaves the query Failed.
    state = State::Failed;
    result = {};
    nameNotFound = false;
    if (!socket) {
        auto s = std::make_unique<Socket>();
        if (!net::AcquireEnet()) return false;
        s->enet = true;
        s->fd = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (s->fd == ENET_SOCKET_NULL) return false;
        enet_socket_set_option(s->fd, ENET_SOCKOPT_NONBLOCK, 1);
        socket = std::move(s);
    }
    serverPort = port;
    askedAt = std::chrono::steady_clock::now();
    timeout = timeoutSeconds;
    static std::random_device device;
    nonce = device();
    ENetAddress address{};
    const bool dotted = enet_address_set_host_ip(&address, host.c_str()) == 0;
    // A lookup that ended after its query had given up still counts.
    if (!dotted && lookup.Name() == host && lookup.Poll() == NameLookup::State::Found && knownName != host) {
        knownName = host;
        knownHost = lookup.Address();
        knownAt = askedAt;
    }
    if (dotted || (host == knownName && askedAt - knownAt < std::chrono::minutes(1))) {
        looking = false;  // a lookup still running finishes on its own and is forgotten
        serverHost = dotted ? address.host : knownHost;
        if (!Transmit()) return false;
        state = State::Waiting;
        return true;
    }
    // Still looking that name up: wait for it rather than start another.
    if (!(lookup.Name() == host && lookup.Poll() == NameLookup::State::Running) && !lookup.Start(host))
        return false;
    looking = true;
    state = State::Waiting;
    return true;
}

bool StatusQuery::Transmit() {
    ENetAddress address{};
    address.host = serverHost;
    address.port = serverPort;
    const auto datagram = net::EncodeStatusRequest({net::kProtocolVersion, nonce});
    ENetBuffer buffer{const_cast<uint8_t*>(datagram.data()), datagram.size()};
    // Stamped here rather than in Send, so that a slow name lookup does not count towards the
    // ping.
    sentAt = std::chrono::steady_clock::now();
    return enet_socket_send(socket->fd, &address, &buffer, 1) >= 0;
}

StatusQuery::State StatusQuery::Poll() {
    if (state != State::Waiting) return state;
    const auto now = std::chrono::steady_clock::now();
    // Applied after the receive loop once the datagram is out, so a matching reply already waiting
    // in the socket wins over a timeout that has just passed.
    const bool late = now - askedAt > std::chrono::duration<float>(timeout);
    if (looking) {
        const NameLookup::State looked = lookup.Poll();
        if (looked == NameLookup::State::Running) {
            if (late) state = State::TimedOut;
            return state;
        }
        looking = false;
        if (looked == NameLookup::State::Found) {
            serverHost = knownHost = lookup.Address();
            knownName = lookup.Name();
            knownAt = now;
        }
        // Stays false when the name was found but sending failed, which lets callers tell the two
        // failures apart.
        nameNotFound = looked != NameLookup::State::Found;
        if (nameNotFound || !Transmit()) {
            state = State::Failed;
            return state;
        }
    }
    uint8_t data[net::kStatusRequestMax + 1];
    // Reads at most 64 datagrams per call, so that a stream of unrelated ones cannot hold up the
    // frame; the rest wait for the next Poll.
    for (int i = 0; i < 64; ++i) {
        ENetAddress from{};
        ENetBuffer buffer{data, sizeof data};
        const int n = enet_socket_receive(socket->fd, &from, &buffer, 1);
        if (n <= 0) break;
        // Only the server we asked, only our nonce: anything else is noise.
        if (from.host != serverHost || from.port != serverPort) continue;
        const auto reply = net::DecodeStatusReply({data, static_cast<size_t>(n)});
        if (!reply || reply->nonce != nonce) continue;
        result.version = reply->version;
        result.players = reply->players;
        result.maxPlayers = reply->maxPlayers;
        result.arenaName = reply->arenaName;
        result.pingMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - sentAt).count();
        state = State::Answered;
        return state;
    }
    if (late) state = State::TimedOut;
    return state;
}

}  // namespace eng
