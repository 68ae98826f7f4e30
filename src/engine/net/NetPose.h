#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/math/Math.h"
#include "engine/net/NetWire.h"

namespace eng {

// A position and rotation as they travel: 12 bytes. Each position axis is an unsigned 18-bit count
// of centimetres from -1000 m (so ±1000 m at 1 cm; values outside are clamped), the rotation is a
// "smallest three" quaternion: 2 bits name the largest component (made positive and left out),
// the other three take 13 bits each in ±1/sqrt(2). Bit 95 is zero. Every valid packet decodes to a
// finite position inside ±1000 m and a unit rotation.
struct NetPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};

    static constexpr float kRange = 1000.0f;      // metres either side of the origin
    static constexpr float kStep = 0.01f;         // metres
    static constexpr uint32_t kAxisMax = 200000;  // (2 * kRange) / kStep
    static constexpr size_t kBytes = 12;

    using Packed = std::array<uint8_t, kBytes>;
    Packed Pack() const;
    void PackInto(Packed& out) const;
    // Null for a pattern no writer produces (an axis past kAxisMax, the spare bit set).
    static std::optional<NetPose> Unpack(const Packed& bytes);

    void Write(WireWriter& w) const;
    // Fails the reader on a malformed pose.
    static NetPose Read(WireReader& r);

    // The pose as a receiver will see it (quantised both ways).
    NetPose Quantized() const;
    // Same packed form: nothing a receiver could tell apart.
    bool SameOnWire(const NetPose& other) const { return Pack() == other.Pack(); }
};

}  // namespace eng
