/*
 * Checks the byte format of the network layer in memory, with no sockets: first single values
 * through WireWriter and WireReader, then the packed pose, then whole messages. Valid data has to
 * survive the trip out and back, while truncated, padded or out-of-range data has to be refused
 * without yielding a usable value. A message starts with its kind, which ReadKind must take off
 * before a decoder sees the rest; ExpectStrict wraps that order for the protocol tests. Random
 * input comes from generators with fixed seeds, so a failure can be repeated.
 */
#include "engine/net/NetWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "engine/net/NetPose.h"
#include "engine/net/NetProtocol.h"

namespace eng {
namespace {

TEST(NetWire, WritesLittleEndianAndReadsBack) {
    WireWriter w;
    w.U16(0x1234);
    w.U32(0xA1B2C3D4);
    w.F32(1.0f);
    w.Var(300);
    w.String("Т-34", 64);
    // Values lie back to back with no type tags: the U16 fills bytes 0-1, the U32 2-5, the float
    // 6-9 and the varint 10-11. Reads must therefore follow the order of the writes exactly.
    EXPECT_EQ(w.Data()[0], 0x34);
    EXPECT_EQ(w.Data()[2], 0xD4);
    EXPECT_EQ(w.Data()[9], 0x3F);  // 1.0f = 0x3F800000
    // The low seven bits of 300 are 0x2C, and the top bit says more follows, giving 0xAC; the next
    // byte holds 300 >> 7 = 2.
    EXPECT_EQ(w.Data()[10], 0xAC);  // 300 = 0b10_0101100
    EXPECT_EQ(w.Data()[11], 0x02);
    WireReader r(w.Data());
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.U32(), 0xA1B2C3D4u);
    EXPECT_EQ(r.F32(), 1.0f);
    EXPECT_EQ(r.Var(), 300u);
    EXPECT_EQ(r.String(64), "Т-34");
    EXPECT_TRUE(r.Done());
}

TEST(NetWire, HostileInputFailsTheReaderAndEveryReadAfter) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(WireReader&)> read;
    };
    // Each input breaks one rule. The 33-bit varint has four bytes of seven bits and then five
    // more from 0x1F. FF FF 03 announces 65535 characters, which is under the cap of 1 << 20, so
    // only the bytes really present can refuse it. The sub-reader is asked for 3 bytes with 1
    // left.
    const std::vector<Case> cases = {
        {"truncated u32", {1, 2, 3}, [](WireReader& r) { r.U32(); }},
        {"overlong varint", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, [](WireReader& r) { r.Var(); }},
        {"varint over 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, [](WireReader& r) { r.Var(); }},
        {"varint over its cap", {0x10}, [](WireReader& r) { r.Var(15); }},
        {"string longer than its cap", {5, 'a', 'b', 'c', 'd', 'e'}, [](WireReader& r) { r.String(4); }},
        {"string longer than the packet", {0xFF, 0xFF, 0x03, 'a'}, [](WireReader& r) { r.String(1 << 20); }},
        {"bool other than 0 or 1", {2}, [](WireReader& r) { r.Bool(); }},
        {"sub-reader past the end", {3, 1}, [](WireReader& r) { r.Sub(r.U8()); }},
    };
    for (const Case& c : cases) {
        WireReader r(c.bytes);
        c.read(r);
        EXPECT_FALSE(r.Ok()) << c.what;
        // Failure sticks: the truncated u32 had three bytes to offer, yet a later U8 gives 0 and
        // nothing counts as remaining. A decoder can thus read several fields and check Ok once.
        EXPECT_EQ(r.U8(), 0) << c.what;
        EXPECT_EQ(r.Remaining(), 0u) << c.what;
    }
}

TEST(NetWire, StringsAreCutOnACharacterBoundary) {
    WireWriter w;
    w.String("ЖЖЖ", 5);  // 6 bytes; 5 would split the last letter
    WireReader r(w.Data());
    EXPECT_EQ(r.String(5), "ЖЖ");
}

TEST(NetPose, QuantisesToACentimetreAndAFractionOfADegreeInTwelveBytes) {
    EXPECT_EQ(NetPose::kBytes, 12u);
    const Vec3 positions[] = {{0, 0, 0}, {83.5f, 12.345f, -83.5f}, {-999.99f, 999.99f, 0.004f}, {1.005f, -0.005f, 500}};
    const Vec3 angles[] = {{0, 0, 0}, {0, 179.9f, 0}, {-5, 270, 3}, {89, 45, -60}, {0, 0, 180}};
    for (Vec3 p : positions)
        for (Vec3 e : angles) {
            const NetPose in{p, math::Euler(e)};
            const NetPose out = in.Quantized();
            // Half of a centimetre step is 0.005, and the extra 0.0001 leaves room for float
            // rounding. 12.345 lies midway between two steps, so it uses the whole allowance;
            // cutting off instead of rounding could miss by nearly 0.01.
            EXPECT_LE(std::fabs(out.position.x - p.x), 0.0051f);
            EXPECT_LE(std::fabs(out.position.y - p.y), 0.0051f);
            EXPECT_LE(std::fabs(out.position.z - p.z), 0.0051f);
            EXPECT_LT(math::Angle(out.rotation, in.rotation), 0.05f) << e.x << " " << e.y << " " << e.z;
            EXPECT_NEAR(glm::length(out.rotation), 1, 1e-5);
        }
    // Outside the range or not finite: clamped and made sound, never carried as is.
    const NetPose wild = NetPose{{5000, -5000, std::numeric_limits<float>::quiet_NaN()}, Quat(0, 0, 0, 0)}.Quantized();
    // 5000 is clamped to the 1000 limit and the NaN becomes 0. The all-zero quaternion has no
    // length to normalise by, so it turns into the identity.
    EXPECT_EQ(wild.position, Vec3(1000, -1000, 0));
    EXPECT_LT(math::Angle(wild.rotation, Quat(1, 0, 0, 0)), 0.05f);
}

TEST(NetPose, EveryBitPatternDecodesToASoundPoseOrIsRefused) {
    std::mt19937 rng(3);
    int refused = 0;
    // Twelve bytes have far too many patterns to try them all, so this samples 20000. Unpack may
    // refuse one, but whatever it accepts must be in range and of unit length.
    for (int i = 0; i < 20000; ++i) {
        NetPose::Packed p;
        for (auto& b : p) b = static_cast<uint8_t>(rng());
        const auto pose = NetPose::Unpack(p);
        if (!pose) {
            refused++;
            continue;
        }
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(pose->position[k]), 1000.0f);
        EXPECT_NEAR(glm::length(pose->rotation), 1, 1e-4);
    }
    EXPECT_GT(refused, 0);  // axis counts past the range and the spare bit are refused
}

// Every decoder refuses each strict prefix of a valid message and the message with a byte added.
template <typename Decode>
void ExpectStrict(const WireWriter& w, Decode decode) {
    const auto& full = w.Data();
    {
        WireReader r(full);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
        // message.
        ASSERT_TRUE(net::ReadKind(r));
        ASSERT_TRUE(decode(r)) << "the valid message";
    }
    // Starts at 1 so that the kind is there to be read and the decoder itself has to notice the
    // missing bytes; with n = 1 it gets an empty body.
    for (size_t n = 1; n < full.size(); ++n) {
        WireReader r(full.data(), n);
        net::ReadKind(r);
        EXPECT_FALSE(decode(r)) << "prefix of " << n << " bytes";
    }
    auto longer = full;
    longer.push_back(0);
    WireReader r(longer);
    net::ReadKind(r);
    EXPECT_FALSE(decode(r)) << "trailing byte";
}

TEST(NetProtocol, DecodersRoundTripAndRefuseTruncatedOrPaddedMessages) {
    {
        WireWriter w;
        net::Encode(w, net::Hello{});
        ExpectStrict(w, [](WireReader& r) { return net::DecodeHello(r).has_value(); });
    }
    {
        WireWriter w;
        net::Encode(w, net::Welcome{1, 300, 20});
        ExpectStrict(w, [](WireReader& r) { return net::DecodeWelcome(r).has_value(); });
    }
    {
        WireWriter w;
        net::Encode(w, net::Refuse{net::RefuseReason::ServerFull, 1, "full"});
        ExpectStrict(w, [](WireReader& r) {
            auto m = net::DecodeRefuse(r);
            return m && m->text == "full" && m->reason == net::RefuseReason::ServerFull;
        });
    }
    {
        WireWriter body;
        // Each entry is one index byte and a four-byte value, so the two make the 10 bytes
        // expected below. The type is not written, which is why reading a body back takes a
        // schema.
        net::EncodeBlockBody(body, {{0, {net::VarType::Float32, false, 0, 1.5f, {}}}, {2, {net::VarType::Int32, false, -7, 0, {}}}});
        WireWriter w;
        net::Encode(w, net::Spawn{5, 2, "NetTank", NetPose{{1, 2, 3}, Quat(1, 0, 0, 0)}, body.Data()});
        ExpectStrict(w, [](WireReader& r) {
            auto m = net::DecodeSpawn(r);
            // The content checks matter for the prefixes too: one that decoded with fewer value
            // bytes would still count as refused.
            return m && m->templateName == "NetTank" && m->pose && m->values.size() == 10;
        });
    }
    {
        WireWriter w;
        net::Encode(w, net::MessageKind::ServerRpc, net::RpcFrame{9, 2232181562u, {1, 2, 3}});
        ExpectStrict(w, [](WireReader& r) {
            auto m = net::DecodeRpc(r);
            return m && m->rpcId == 2232181562u && m->args.size() == 3;
        });
    }
    {
        WireWriter w;
        net::EncodeTransforms(w, net::MessageKind::OwnerTransforms, {{3, 1, {}}, {4, 0, NetPose{{5, 0, 5}, Quat(1, 0, 0, 0)}}});
        ExpectStrict(w, [](WireReader& r) {
            std::vector<net::PoseEntry> e;
            return net::DecodeTransforms(r, net::MessageKind::OwnerTransforms, e) && e.size() == 2 && e[1].netId == 4;
        });
    }
    {
        WireWriter w;
        net::Encode(w, net::Correction{7, 3, NetPose{}});
        ExpectStrict(w, [](WireReader& r) { return net::DecodeCorrection(r).has_value(); });
    }
}

TEST(NetProtocol, VariableBatchesCheckIndicesTypesAndFraming) {
    // Stands in for an object with two variables, mapping index to type; nullopt marks an index it
    // does not have.
    const auto schema = [](uint8_t i) -> std::optional<net::VarType> {
        if (i == 0) return net::VarType::Float32;
        if (i == 1) return net::VarType::String;
        return std::nullopt;
    };
    WireWriter w;
    net::EncodeVarBatch(w, {{1, {{0, {net::VarType::Float32, false, 0, 2.5f, {}}}}},
                            {8, {{1, {net::VarType::String, false, 0, 0, "ok"}}}}});
    ExpectStrict(w, [&](WireReader& r) {
        // Counted afresh on each call, since ExpectStrict runs this lambda once per prefix. The
        // comparison comes after the decode in the && chain, so it sees the final count, and a
        // message that delivered only its first block fails.
        int blocks = 0;
        return net::DecodeVarBatch(r, [&](uint32_t, WireReader& body) {
                   std::vector<net::VarEntry> e;
                   blocks++;
                   return net::DecodeBlockBody(body, schema, e) && e.size() == 1;
               }) &&
               blocks == 2;
    });
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    // The repeated index is two entries that would each be valid alone, both for variable 0. The
    // short value has two of a float's four bytes. FF 7F is a string length of 16383 with no
    // characters behind it.
    for (const Case& c : {Case{"unknown index", {5, 0, 0, 0, 0}}, Case{"index twice", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{"short value", {0, 1, 2}}, Case{"string over its cap", {1, 0xFF, 0x7F}}}) {
        std::vector<net::VarEntry> e;
        WireReader body(c.body);
        EXPECT_FALSE(net::DecodeBlockBody(body, schema, e)) << c.what;
    }
    // A count the packet cannot hold is refused before anything is reserved.
    WireWriter huge;
    huge.U8(static_cast<uint8_t>(net::MessageKind::Transforms));
    huge.Var(4000);
    WireReader r(huge.Data());
    net::ReadKind(r);
    std::vector<net::PoseEntry> e;
    EXPECT_FALSE(net::DecodeTransforms(r, net::MessageKind::Transforms, e));
    // Capacity is checked because a reserve would raise it while the size stayed 0.
    EXPECT_EQ(e.capacity(), 0u);
}

TEST(NetProtocol, PrepackedPosesEncodeLikeTheRelay) {
    // The server packs each pose once and sends the bytes to every client: the message must be
    // the one the plain encoder writes, byte for byte, and decode back to the quantised poses.
    std::vector<net::PoseEntry> plain;
    std::vector<net::PackedPoseEntry> packed;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-900, 900);
    // 127 and 128 lie on either side of the step from a one-byte to a two-byte varint, and 70000
    // needs three bytes.
    for (uint32_t id : {1u, 127u, 128u, 70000u}) {
        // Coordinates stay within 900, inside the pose's 1000 limit, so no clamping hides a
        // difference.
        const NetPose pose{{u(rng), u(rng) / 10, u(rng)}, glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)))};
        plain.push_back({id, 0, pose});
        packed.push_back({id, pose.Pack()});
    }
    WireWriter a, b;
    net::EncodeTransforms(a, net::MessageKind::Transforms, plain);
    net::EncodePackedTransforms(b, packed);
    EXPECT_EQ(a.Data(), b.Data());
    WireReader r(b.Data());
    ASSERT_EQ(net::ReadKind(r), net::MessageKind::Transforms);
    std::vector<net::PoseEntry> back;
    ASSERT_TRUE(net::DecodeTransforms(r, net::MessageKind::Transforms, back));
    ASSERT_EQ(back.size(), plain.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].netId, plain[i].netId);
        // The wire keeps only the quantised pose, so the original is quantised before comparing;
        // the raw floats would differ.
        EXPECT_TRUE(back[i].pose.SameOnWire(plain[i].pose.Quantized()));
    }
}

TEST(NetProtocol, StatusRepliesFitTheQuery) {
    net::StatusReply info{1, 77, 3, 16, std::string(60, 'a')};
    for (size_t limit : {size_t{10}, size_t{15}, size_t{16}, size_t{40}, net::kStatusRequestSize}) {
        const auto reply = net::EncodeStatusReply(info, limit);
        EXPECT_LE(reply.size(), limit);
        // An empty reply is a valid way to fit a limit that is too small. Any other must decode
        // with its nonce and player count intact; the name is not compared, so it may be
        // shortened.
        if (reply.empty()) continue;
        const auto back = net::DecodeStatusReply(reply);
        ASSERT_TRUE(back) << limit;
        EXPECT_EQ(back->nonce, 77u);
        EXPECT_EQ(back->players, 3);
    }
    const auto query = net::EncodeStatusRequest({1, 99});
    // The query's size is the limit for its reply, so a full-size query is what gives the answer
    // its room.
    EXPECT_EQ(query.size(), net::kStatusRequestSize);
    EXPECT_EQ(net::DecodeStatusRequest(query)->nonce, 99u);
    EXPECT_FALSE(net::DecodeStatusRequest(std::span(query).first(9)));
    EXPECT_FALSE(net::DecodeStatusRequest(std::vector<uint8_t>(600, 0)));
}

}  // namespace
}  // namespace eng
