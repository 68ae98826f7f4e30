// The handshake messages (Hello, Welcome, Refuse) on arbitrary packets: whatever decodes must
// encode to a message that decodes to the same record.
#include <cstdint>

#include "NetFuzz.h"
#include "engine/net/NetProtocol.h"

using namespace eng;

// libFuzzer calls this once per generated input. Packets that do not decode are normal and return
// 0; a broken rule ends in Fail, whose abort libFuzzer reports as a crash with the input that
// caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netfuzz::Quiet();
    WireReader r(data, size);
    // Reading the kind moves r past it, so the decoders below start at the message body.
    const auto kind = net::ReadKind(r);
    if (!kind) return 0;
    WireWriter w;
    switch (*kind) {
        case net::MessageKind::Hello: {
            const auto m = net::DecodeHello(r);
            if (!m) return 0;
            net::Encode(w, *m);
            WireReader back(w.Data());
            // Encode writes the kind as well, so it has to be consumed before the body can be
            // decoded again.
            net::ReadKind(back);
            const auto again = net::DecodeHello(back);
            if (!again || again->magic != m->magic || again->version != m->version) netfuzz::Fail("Hello round trip");
            return 0;
        }
        case net::MessageKind::Welcome: {
            const auto m = net::DecodeWelcome(r);
            if (!m) return 0;
            // Checked on the first decode, before encoding: the decoder itself must turn down a
            // zero client id or tick rate.
            if (m->clientId == 0 || m->tickRate == 0) netfuzz::Fail("Welcome accepted a zero");
            net::Encode(w, *m);
            WireReader back(w.Data());
            net::ReadKind(back);
            const auto again = net::DecodeWelcome(back);
            if (!again || again->clientId != m->clientId) netfuzz::Fail("Welcome round trip");
            return 0;
        }
        case net::MessageKind::Refuse: {
            const auto m = net::DecodeRefuse(r);
            if (!m) return 0;
            // The cap is inclusive: a text of exactly kMaxReasonText passes, one longer fails.
            if (m->text.size() > net::kMaxReasonText) netfuzz::Fail("Refuse text over its cap");
            net::Encode(w, *m);
            WireReader back(w.Data());
            net::ReadKind(back);
            const auto again = net::DecodeRefuse(back);
            if (!again || again->text != m->text || again->reason != m->reason) netfuzz::Fail("Refuse round trip");
            return 0;
        }
        default: return 0;
    }
}
