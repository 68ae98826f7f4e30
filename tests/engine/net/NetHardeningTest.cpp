#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <random>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer runtime's own count
#endif

#include "NetLoop.h"
#include "engine/core/Log.h"
#include "engine/net/NetStatus.h"

namespace eng {
namespace {

using namespace nettest;

// A plain UDP socket aimed at a loopback port, for traffic that no ENet client would send.
class RawUdp {
public:
    explicit RawUdp(uint16_t port) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval tv{0, 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawUdp() { close(fd); }
    void Send(const std::vector<uint8_t>& d) {
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // Sizes of the datagrams waiting (up to a millisecond's wait each).
    std::vector<size_t> Receive() {
        std::vector<size_t> sizes;
        uint8_t buf[2048];
        for (;;) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n < 0) break;
            sizes.push_back(static_cast<size_t>(n));
        }
        return sizes;
    }

private:
    int fd;
    sockaddr_in to{};
};

// Bytes of heap in use right now (the sanitizer's count under ASan, where freed memory sits in a
// quarantine for a while).
long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

TEST(NetHardening, GarbageDatagramsLeaveTheServerRunningAndItsMemoryFlat) {
    LogCapture quiet;
    Peer server, a;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    RawUdp raw(server.net->Port());
    std::mt19937 rng(7);
    auto burst = [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::vector<uint8_t> d(rng() % 1500);
            for (auto& byte : d) byte = static_cast<uint8_t>(rng());
            // Some look like our own status query or like ENet's connect header, then go wrong.
            if (i % 5 == 0 && d.size() >= 4) d[0] = 0x42, d[1] = 0x4E, d[2] = 0x53, d[3] = 0x51;
            if (i % 7 == 0 && d.size() >= 2) d[0] = 0x8F, d[1] = 0xFF;
            raw.Send(d);
            if (i % 50 == 0) Pump({&server, &a}, 1);
        }
        Pump({&server, &a}, 5);
    };
    burst(2000);  // warm-up: buffers and tables reach their size
    const long before = HeapInUse();
    const uint64_t datagramsBefore = server.net->Counters().datagramsIn;
    burst(20000);
    const long after = HeapInUse();
    EXPECT_GT(server.net->Counters().datagramsIn - datagramsBefore, 10000u);  // they did arrive
    // 20 000 datagrams: a leak of a dozen bytes each would show.
    EXPECT_LT(after - before, 256 * 1024) << "heap in use grew from " << before << " to " << after << " bytes";

    // Still serving: the connected client works and a new one can join.
    a.TankOf(1)->yaw.Set(12);
    ASSERT_TRUE(PumpUntil({&server, &a}, [&] { return server.TankOf(1)->yaw.Get() == 12; }));
    Peer late;
    ASSERT_TRUE(Join(late, server, {&a}));
    EXPECT_EQ(late.net->LocalClientId(), 2u);
}

TEST(NetHardening, StatusQueryAnswersWithoutAConnectionAndCannotAmplify) {
    Peer server, a;
    server.net->arenaName = "Полигон";
    ASSERT_TRUE(Listen(server, 16));
    ASSERT_TRUE(Join(a, server));

    StatusQuery query;
    ASSERT_TRUE(query.Send("127.0.0.1", server.net->Port()));
    ASSERT_TRUE(PumpUntil({&server, &a}, [&] { return query.Poll() != StatusQuery::State::Waiting; }));
    ASSERT_EQ(query.GetState(), StatusQuery::State::Answered);
    EXPECT_EQ(query.Result().players, 1);
    EXPECT_EQ(query.Result().maxPlayers, 16);
    EXPECT_EQ(query.Result().arenaName, "Полигон");
    EXPECT_TRUE(query.Result().Compatible());
    EXPECT_GE(query.Result().pingMs, 0);
    EXPECT_LT(query.Result().pingMs, 1000);
    EXPECT_EQ(server.net->ConnectedClients().size(), 1u);  // no connection was made for it

    // Replies are never larger than the query, even a short one; a flood from one address gets
    // only a few answers.
    RawUdp raw(server.net->Port());
    auto shortQuery = net::EncodeStatusRequest({net::kProtocolVersion, 5});
    shortQuery.resize(16);
    for (int i = 0; i < 200; ++i) raw.Send(shortQuery);
    Pump({&server, &a}, 3);
    const auto replies = raw.Receive();
    EXPECT_GE(replies.size(), 1u);
    EXPECT_LE(replies.size(), 12u);
    for (size_t n : replies) EXPECT_LE(n, 16u);
    EXPECT_GE(server.net->Counters().statusDropped, 180u);

    // Nobody listening: the query times out instead of hanging.
    StatusQuery nobody;
    const uint16_t port = server.net->Port();
    server.net->Shutdown(false);
    ASSERT_TRUE(nobody.Send("127.0.0.1", port, 0.2f));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return nobody.Poll() != StatusQuery::State::Waiting; }));
    EXPECT_EQ(nobody.GetState(), StatusQuery::State::TimedOut);
}

TEST(NetHardening, StatusResponderLimitsPerAddressAndForgetsIdleOnes) {
    NetLimits limits;
    limits.statusAddresses = 4;
    StatusResponder responder(limits);
    const auto query = net::EncodeStatusRequest({net::kProtocolVersion, 1});
    net::StatusReply info;
    info.arenaName = std::string(300, 'x');  // longer than any reply may be
    int answered = 0;
    for (int i = 0; i < 20; ++i) answered += !responder.Answer(1, query, 0, info).empty();
    EXPECT_EQ(answered, static_cast<int>(limits.statusAddressBurst));
    EXPECT_FALSE(responder.Answer(1, query, 0.1, info).size() > query.size());
    // The table is full of busy addresses: a fifth is refused until the others have gone idle.
    for (uint32_t addr = 2; addr <= 4; ++addr) EXPECT_FALSE(responder.Answer(addr, query, 0, info).empty());
    EXPECT_TRUE(responder.Answer(5, query, 0.5, info).empty());
    EXPECT_FALSE(responder.Answer(5, query, 10, info).empty());
    EXPECT_LE(responder.RememberedAddresses(), 4u);
    // Not a query at all: no answer.
    EXPECT_TRUE(responder.Answer(6, std::vector<uint8_t>(40, 0), 20, info).empty());
}

TEST(NetHardening, AFloodingClientIsDisconnected) {
    LogCapture quiet;
    Peer server, a, b;
    server.net->limits.messagesPerSecond = 50;
    server.net->limits.messageBurst = 100;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    ASSERT_TRUE(Join(b, server, {&a}));
    for (int i = 0; i < 300; ++i) a.TankOf(1)->Fire({}, {0, 0, 1});
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return a.net->GetMode() == NetworkManager::Mode::Off; }));
    EXPECT_EQ(a.net->RefusalReason(), net::RefuseReason::RateLimited);
    EXPECT_EQ(server.net->Counters().rateLimited, 1u);
    EXPECT_TRUE(quiet.Contains("faster than allowed"));
    ASSERT_TRUE(PumpUntil({&server, &b}, [&] { return server.net->ConnectedClients() == std::vector<ClientId>{2}; }));
    ASSERT_FALSE(server.events.empty());
    EXPECT_EQ(server.events.back().reason, net::RefuseReason::RateLimited);
    EXPECT_FALSE(server.events.back().timedOut);
    EXPECT_LE(server.TankOf(1) ? server.TankOf(1)->shots.size() : 0u, 100u);
}

TEST(NetHardening, ASilentClientIsDroppedAfterTheTimeout) {
    LogCapture quiet;
    Peer server, a;
    server.net->limits.timeoutMinMs = 300;
    server.net->limits.timeoutMaxMs = 600;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    // a stops servicing its host: no acknowledgements, no pings.
    ASSERT_TRUE(PumpUntil({&server}, [&] { return server.net->ConnectedClients().empty(); }, 6));
    ASSERT_FALSE(server.events.empty());
    EXPECT_EQ(server.events.back().kind, NetEvent::Kind::ClientDisconnected);
    EXPECT_TRUE(server.events.back().timedOut);
    EXPECT_FALSE(server.TankOf(1));
}

}  // namespace
}  // namespace eng
