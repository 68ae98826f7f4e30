// The status query on arbitrary datagrams: the responder never answers with more bytes than it was
// sent, and a reply decodes; the client's reply decoder copes with anything.
#include <cstdint>
#include <span>

#include "NetFuzz.h"
#include "engine/net/NetStatus.h"

using namespace eng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netfuzz::Quiet();
    static NetLimits limits;
    static StatusResponder responder(limits);
    static double now = 0;
    now += 1;  // a fresh second each input, so the rate limit does not hide the reply path
    const std::span<const uint8_t> datagram(data, size);
    net::StatusReply info;
    info.players = 3;
    info.maxPlayers = 16;
    info.arenaName = "Арена 20260611";
    const uint32_t address = size >= 4 ? (data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24) : 0;
    const auto reply = responder.Answer(address, datagram, now, info);
    if (reply.size() > size) netfuzz::Fail("reply larger than the query");
    if (!reply.empty() && !net::DecodeStatusReply(reply)) netfuzz::Fail("our reply does not decode");
    if (const auto theirs = net::DecodeStatusReply(datagram))
        if (theirs->arenaName.size() > net::kMaxArenaName) netfuzz::Fail("arena name over its cap");
    return 0;
}
