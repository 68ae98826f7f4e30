/*
 * Converts poses to and from a fixed 12-byte record. PackInto quantises the position axes and
 * three quaternion components and feeds them to a BitPacker; Unpack takes the same fields in the
 * same order and widths, rejects patterns that PackInto cannot produce and rebuilds the fourth
 * component. Write and Read carry the record over the wire, and Quantized runs both directions to
 * show what a receiver gets.
 */
#include "engine/net/NetPose.h"

#include <cmath>

namespace eng {
namespace {

constexpr int kAxisBits = 18;
constexpr int kRotBits = 13;
constexpr uint32_t kRotMax = (1u << kRotBits) - 1;
constexpr float kInvSqrt2 = 0.70710678118654752f;

// Little-endian bit packing into the 12-byte record, through a 64-bit and a 32-bit word.
class BitPacker {
public:
    explicit BitPacker(NetPose::Packed& out) : out(out) {}
    // The bytes reach `out` only here, so the record is complete once the packer goes out of
    // scope, as it does when PackInto returns.
    ~BitPacker() {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(lo >> (8 * i));
        for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(hi >> (8 * i));
    }
    void Put(uint32_t value, int bits) {
        const uint64_t v = value & ((uint64_t{1} << bits) - 1);
        if (at < 64) {
            lo |= v << at;
            // A field may straddle the words: the first 13-bit rotation part starts at bit 56,
            // leaving 8 bits in lo and 5 in hi. The test also avoids a shift by 64 when `at` is 0,
            // which would be undefined.
            if (at + bits > 64) hi |= v >> (64 - at);
        } else {
            hi |= v << (at - 64);
        }
        at += bits;
    }

private:
    NetPose::Packed& out;
    uint64_t lo = 0, hi = 0;
    int at = 0;
};

class BitUnpacker {
public:
    explicit BitUnpacker(const NetPose::Packed& in) {
        for (int i = 0; i < 8; ++i) lo |= uint64_t{in[i]} << (8 * i);
        for (int i = 0; i < 4; ++i) hi |= uint64_t{in[8 + i]} << (8 * i);
    }
    uint32_t Take(int bits) {
        uint64_t v;
        if (at < 64) {
            v = lo >> at;
            if (at + bits > 64) v |= hi << (64 - at);
        } else {
            v = hi >> (at - 64);
        }
        at += bits;
        return static_cast<uint32_t>(v & ((uint64_t{1} << bits) - 1));
    }

private:
    uint64_t lo = 0, hi = 0;
    int at = 0;
};

// 1.234 m becomes 123 counts plus the 100000 offset, 100123, which AxisValue turns back into 1.23.
// Non-finite input is stored as 0 m.
uint32_t QuantizeAxis(float v) {
    if (!std::isfinite(v)) v = 0;
    // Whole centimetres, in double so that the steps are exact (1000 m is exactly 100000 counts).
    const double counts = std::nearbyint(static_cast<double>(v) * 100.0) + NetPose::kAxisMax / 2;
    if (counts <= 0) return 0;
    if (counts >= NetPose::kAxisMax) return NetPose::kAxisMax;
    return static_cast<uint32_t>(counts);
}

float AxisValue(uint32_t counts) {
    return static_cast<float>((static_cast<double>(counts) - NetPose::kAxisMax / 2) / 100.0);
}

uint32_t QuantizeSmall(float c) {
    // With the largest component dropped, no other in a unit quaternion can exceed 1/sqrt(2). Zero
    // has no exact code: 0.5 * 8191 rounds to 4096, which decodes to about 0.00009.
    const float t = (math::Clamp(c / kInvSqrt2, -1, 1) + 1) * 0.5f;
    return static_cast<uint32_t>(std::lround(t * kRotMax));
}

float SmallValue(uint32_t v) { return (static_cast<float>(v) / kRotMax * 2 - 1) * kInvSqrt2; }

}  // namespace

NetPose::Packed NetPose::Pack() const {
    Packed out;
    PackInto(out);
    return out;
}

void NetPose::PackInto(Packed& out) const {
    BitPacker bits(out);
    bits.Put(QuantizeAxis(position.x), kAxisBits);
    bits.Put(QuantizeAxis(position.y), kAxisBits);
    bits.Put(QuantizeAxis(position.z), kAxisBits);

    float c[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    // A zero or non-finite quaternion cannot be normalised, so identity is sent instead.
    if (!std::isfinite(len) || len < 1e-6f) {
        c[0] = c[1] = c[2] = 0;
        c[3] = len = 1;
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    // q and -q are the same rotation: make the dropped component positive.
    const float sign = c[largest] < 0 ? -1.0f : 1.0f;
    bits.Put(static_cast<uint32_t>(largest), 2);
    for (int i = 0; i < 4; ++i)
        if (i != largest) bits.Put(QuantizeSmall(sign * c[i] / len), kRotBits);
}

std::optional<NetPose> NetPose::Unpack(const Packed& bytes) {
    BitUnpacker bits(bytes);
    uint32_t axis[3];
    for (uint32_t& a : axis) {
        a = bits.Take(kAxisBits);
        // 18 bits can hold up to 262143, beyond the largest count QuantizeAxis yields.
        if (a > kAxisMax) return std::nullopt;
    }
    const int largest = static_cast<int>(bits.Take(2));
    float c[4];
    float sum = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        c[i] = SmallValue(bits.Take(kRotBits));
        sum += c[i] * c[i];
    }
    if (bits.Take(1) != 0) return std::nullopt;
    // Three arbitrary codes can have squares summing to as much as 1.5; the max avoids the root of
    // a negative number, and dividing by len restores unit length.
    c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
    const float len = std::sqrt(sum + c[largest] * c[largest]);
    NetPose pose;
    pose.position = {AxisValue(axis[0]), AxisValue(axis[1]), AxisValue(axis[2])};
    // The wire order is x, y, z, w, but the Quat constructor takes w first.
    pose.rotation = Quat(c[3] / len, c[0] / len, c[1] / len, c[2] / len);
    return pose;
}

void NetPose::Write(WireWriter& w) const {
    const Packed p = Pack();
    w.Bytes(p);
}

// A failure returns a default pose, so callers must check the reader, not the value.
NetPose NetPose::Read(WireReader& r) {
    const auto bytes = r.Bytes(kBytes);
    if (!r.Ok()) return {};
    Packed p;
    std::copy(bytes.begin(), bytes.end(), p.begin());
    auto pose = Unpack(p);
    if (!pose) {
        r.Fail();
        return {};
    }
    return *pose;
}

// The dereference relies on PackInto clamping each axis to kAxisMax and leaving bit 95 clear, so
// Unpack accepts its output.
NetPose NetPose::Quantized() const { return *Unpack(Pack()); }

}  // namespace eng
