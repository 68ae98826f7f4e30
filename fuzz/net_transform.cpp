// Pose messages on arbitrary packets: every pose that decodes is finite, inside ±1000 m and a unit
// rotation, and packs back to the same 12 bytes' meaning.
#include <cmath>
#include <cstdint>
#include <vector>

#include "NetFuzz.h"
#include "engine/net/NetProtocol.h"

using namespace eng;

namespace {

// Decoded poses from three sources end in one check of range, rotation length and drift under
// requantizing: transform lists, single corrections, and raw bytes of packets of any other kind.
void CheckPose(const NetPose& p) {
    // The finite test is needed beside the range test, because NaN > kRange is false.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(p.position[k]) || std::fabs(p.position[k]) > NetPose::kRange) netfuzz::Fail("position");
    const float len = glm::length(p.rotation);
    if (!std::isfinite(len) || std::fabs(len - 1) > 1e-3f) netfuzz::Fail("rotation not unit");
    const NetPose again = p.Quantized();
    if (math::Distance(again.position, p.position) > 0.011f) netfuzz::Fail("position drifts on a round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netfuzz::Quiet();
    WireReader r(data, size);
    const auto kind = net::ReadKind(r);
    if (kind == net::MessageKind::Transforms || kind == net::MessageKind::OwnerTransforms) {
        std::vector<net::PoseEntry> entries;
        if (net::DecodeTransforms(r, *kind, entries)) {
            // Each entry needs its packed pose and at least one byte more. With 12-byte poses, 26
            // bytes hold at most two entries; three would need 39.
            if (entries.size() * (1 + NetPose::kBytes) > size) netfuzz::Fail("more entries than bytes");
            for (const auto& e : entries) CheckPose(e.pose);
        }
    } else if (kind == net::MessageKind::Correction) {
        if (const auto c = net::DecodeCorrection(r)) CheckPose(c->pose);
    } else if (size >= NetPose::kBytes) {
        // Copies from the start of the packet, not from the reader, so the kind's bytes become
        // pose bytes too.
        NetPose::Packed p;
        std::copy(data, data + NetPose::kBytes, p.begin());
        if (const auto pose = NetPose::Unpack(p)) CheckPose(*pose);
    }
    return 0;
}
