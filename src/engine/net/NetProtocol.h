#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetPose.h"
#include "engine/net/NetWire.h"

namespace eng {

// The wire format of the networking layer, one message per ENet packet: a kind byte, then the
// body below. docs/protocol.md describes every message; pack and unpack live side by side here.
// Every Decode* reads through a WireReader and returns null (or false) for a malformed,
// truncated or oversized body, including trailing bytes.
namespace net {

inline constexpr uint32_t kMagic = 0x594E5242;  // "BRNY" as little-endian bytes
inline constexpr uint16_t kProtocolVersion = 1;

// ENet channels.
inline constexpr uint8_t kChannelReliable = 0;    // reliable, ordered: everything but transforms
inline constexpr uint8_t kChannelTransform = 1;   // unreliable, sequenced: poses
inline constexpr size_t kChannelCount = 2;

// Caps of the decoders (and of the writers, so our own messages always pass).
inline constexpr size_t kMaxTemplateName = 64;
inline constexpr size_t kMaxReasonText = 200;
inline constexpr size_t kMaxStringVar = 256;
inline constexpr size_t kMaxRpcArgs = 1024;
inline constexpr size_t kMaxVarBlock = 4096;
inline constexpr uint32_t kMaxBatchObjects = 4096;
inline constexpr size_t kMaxArenaName = 64;
inline constexpr size_t kMaxMessage = 64 * 1024;

enum class MessageKind : uint8_t {
    Hello = 1,           // client → server, first message
    Welcome = 2,         // server → client: accepted, your client id
    Refuse = 3,          // server → client: refused, with a reason; the server disconnects
    Spawn = 4,           // server → client
    Despawn = 5,         // server → client
    VarBatch = 6,        // both ways: changed replicated variables, one block per object
    ServerRpc = 7,       // client → server
    ClientRpc = 8,       // server → client
    Transforms = 9,      // server → client, transform channel
    OwnerTransforms = 10,  // client → server, transform channel
    Correction = 11,     // server → owner: adopt this pose
};

// Why a connection ended or was refused. Carried in Refuse and as ENet's disconnect data.
enum class RefuseReason : uint8_t {
    None = 0,
    VersionMismatch = 1,
    ServerFull = 2,
    NotApproved = 3,
    HandshakeTimeout = 4,
    RateLimited = 5,
    Malformed = 6,
    ShuttingDown = 7,
    Kicked = 8,
};
const char* ReasonName(RefuseReason r);

struct Hello {
    uint32_t magic = kMagic;
    uint16_t version = kProtocolVersion;
};
void Encode(WireWriter& w, const Hello& m);
std::optional<Hello> DecodeHello(WireReader& r);

struct Welcome {
    uint16_t version = kProtocolVersion;
    uint32_t clientId = 0;
    uint8_t tickRate = 20;  // the server's send ticks per second
};
void Encode(WireWriter& w, const Welcome& m);
std::optional<Welcome> DecodeWelcome(WireReader& r);

struct Refuse {
    RefuseReason reason = RefuseReason::None;
    uint16_t serverVersion = kProtocolVersion;
    std::string text;
};
void Encode(WireWriter& w, const Refuse& m);
std::optional<Refuse> DecodeRefuse(WireReader& r);

// Replicated variable values. Types on the wire: bool (1 byte, 0 or 1), int32 (4 bytes LE),
// float32 (raw IEEE-754, 4 bytes LE), string (varint length ≤ kMaxStringVar, UTF-8 bytes).
enum class VarType : uint8_t { Bool, Int32, Float32, String };
struct VarValue {
    VarType type = VarType::Int32;
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    bool operator==(const VarValue& o) const;
};
void EncodeValue(WireWriter& w, const VarValue& v);
// Reads a value of the type the receiver's own schema gives.
VarValue DecodeValue(WireReader& r, VarType type);

// A variable block: the changed (or, in Spawn, all) variables of one object, each as its flat
// index (u8) and value. Framed by its byte length so a receiver can skip an object it does not
// know.
struct VarEntry {
    uint8_t index = 0;
    VarValue value;
};
struct VarBlock {
    uint32_t netId = 0;
    std::vector<VarEntry> entries;
};
void EncodeBlockBody(WireWriter& w, const std::vector<VarEntry>& entries);
// Entries of one block body; `schema` gives the type of a flat index or null when there is none.
// Fails on an unknown index, a repeated index, a bad value or trailing bytes.
bool DecodeBlockBody(WireReader& body, const std::function<std::optional<VarType>(uint8_t)>& schema,
                     std::vector<VarEntry>& out);

// VarBatch: count (varint), then per object netId (varint), body length (varint ≤ kMaxVarBlock),
// body. DecodeVarBatch hands each object's body reader to `onBlock` (which decodes it with the
// object's schema and returns false for a malformed body); returns false when the framing is bad
// or a body was refused.
void EncodeVarBatch(WireWriter& w, const std::vector<VarBlock>& blocks);
// Builds the same message without intermediate records: per object BeginBlock, Entry…, EndBlock
// (an object with no entries is left out), then Finish.
class VarBatchWriter {
public:
    void Clear();
    void BeginBlock(uint32_t netId);
    void Entry(uint8_t index, const VarValue& v);
    void EndBlock();
    uint32_t Count() const { return count; }
    void Finish(WireWriter& out) const;

private:
    WireWriter blocks;
    WireWriter body;
    uint32_t netId = 0;
    uint32_t count = 0;
};
bool DecodeVarBatch(WireReader& r, const std::function<bool(uint32_t netId, WireReader& body)>& onBlock);

struct Spawn {
    uint32_t netId = 0;
    uint32_t owner = 0;
    std::string templateName;
    std::optional<NetPose> pose;
    std::vector<uint8_t> values;  // a block body with every variable
};
void Encode(WireWriter& w, const Spawn& m);
std::optional<Spawn> DecodeSpawn(WireReader& r);

struct Despawn {
    uint32_t netId = 0;
};
void Encode(WireWriter& w, const Despawn& m);
std::optional<Despawn> DecodeDespawn(WireReader& r);

// A remote call frame: netId (varint), call id (u32), argument bytes (varint length ≤ kMaxRpcArgs).
struct RpcFrame {
    uint32_t netId = 0;
    uint32_t rpcId = 0;
    std::vector<uint8_t> args;
};
void Encode(WireWriter& w, MessageKind kind, const RpcFrame& m);
std::optional<RpcFrame> DecodeRpc(WireReader& r);

// Transforms: count, then (netId, pose) each. OwnerTransforms: count, then (netId, correction
// epoch u8, pose) each; the epoch names the last correction the owner adopted.
struct PoseEntry {
    uint32_t netId = 0;
    uint8_t epoch = 0;
    NetPose pose;
};
void EncodeTransforms(WireWriter& w, MessageKind kind, std::span<const PoseEntry> entries);
inline void EncodeTransforms(WireWriter& w, MessageKind kind, const std::vector<PoseEntry>& entries) {
    EncodeTransforms(w, kind, std::span<const PoseEntry>(entries));
}
bool DecodeTransforms(WireReader& r, MessageKind kind, std::vector<PoseEntry>& out);
// The server's relay of poses already packed (each packed once per change, not once per client):
// the same bytes as EncodeTransforms with MessageKind::Transforms.
struct PackedPoseEntry {
    uint32_t netId = 0;
    NetPose::Packed pose{};
};
void EncodePackedTransforms(WireWriter& w, std::span<const PackedPoseEntry> entries);

struct Correction {
    uint32_t netId = 0;
    uint8_t epoch = 0;
    NetPose pose;
};
void Encode(WireWriter& w, const Correction& m);
std::optional<Correction> DecodeCorrection(WireReader& r);

// The status query, sent outside any connection to the server's game port and answered by the
// server's packet hook. The request is padded to kStatusRequestSize; the reply is never longer
// than the request that asked for it, so the server cannot amplify traffic.
inline constexpr uint32_t kStatusRequestMagic = 0x51534E42;  // "BNSQ"
inline constexpr uint32_t kStatusReplyMagic = 0x52534E42;    // "BNSR"
inline constexpr size_t kStatusRequestSize = 96;
inline constexpr size_t kStatusRequestMin = 10;
inline constexpr size_t kStatusRequestMax = 512;

struct StatusRequest {
    uint16_t version = kProtocolVersion;
    uint32_t nonce = 0;
};
std::vector<uint8_t> EncodeStatusRequest(const StatusRequest& m);
// Accepts kStatusRequestMin..kStatusRequestMax bytes starting with the magic; padding is ignored.
std::optional<StatusRequest> DecodeStatusRequest(std::span<const uint8_t> datagram);

struct StatusReply {
    uint16_t version = kProtocolVersion;
    uint32_t nonce = 0;
    uint16_t players = 0;
    uint16_t maxPlayers = 0;
    std::string arenaName;
};
// At most `limit` bytes: the arena name is shortened to fit.
std::vector<uint8_t> EncodeStatusReply(const StatusReply& m, size_t limit);
std::optional<StatusReply> DecodeStatusReply(std::span<const uint8_t> datagram);

// Reads the kind byte; null for an unknown kind.
std::optional<MessageKind> ReadKind(WireReader& r);

}  // namespace net
}  // namespace eng
