// Remote-call frames on arbitrary packets, and their arguments decoded the way the networked tank
// declares its calls (two Vec3, none, an optional string).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "NetFuzz.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkComponent.h"

using namespace eng;

// Each packet is filtered by kind and decoded into a frame, whose argument bytes are then read
// through two independent readers, once per argument shape. The frame is finally encoded and
// decoded again. Packets that do not decode return early; a broken rule ends in netfuzz::Fail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netfuzz::Quiet();
    WireReader r(data, size);
    const auto kind = net::ReadKind(r);
    if (kind != net::MessageKind::ServerRpc && kind != net::MessageKind::ClientRpc) return 0;
    const auto frame = net::DecodeRpc(r);
    if (!frame) return 0;
    if (frame->args.size() > net::kMaxRpcArgs) netfuzz::Fail("arguments over the cap");
    {
        WireReader a(frame->args);
        const Vec3 origin = WireCodec<Vec3>::Read(a);
        const Vec3 dir = WireCodec<Vec3>::Read(a);
        // These bytes need not hold two Vec3, so the comparison counts only when the reader
        // reports Done.
        if (a.Done()) {
            WireWriter w;
            WireCodec<Vec3>::Write(w, origin);
            WireCodec<Vec3>::Write(w, dir);
            // Comparing bytes instead of floats lets NaN components pass, since NaN never equals
            // itself.
            if (w.Data() != frame->args) netfuzz::Fail("Vec3 arguments round trip");
        }
    }
    {
        WireReader a(frame->args);
        const auto name = WireCodec<std::optional<std::string>>::Read(a);
        if (a.Done() && name && name->size() > net::kMaxStringVar) netfuzz::Fail("name over its cap");
    }
    WireWriter w;
    net::Encode(w, *kind, *frame);
    WireReader back(w.Data());
    // DecodeRpc starts after the kind, so the kind has to be consumed first.
    net::ReadKind(back);
    const auto again = net::DecodeRpc(back);
    if (!again || again->args != frame->args || again->rpcId != frame->rpcId) netfuzz::Fail("frame round trip");
    return 0;
}
