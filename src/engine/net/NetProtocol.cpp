/*
 * Translates the network messages between structs and bytes. Encoders write a kind byte first; the
 * receiver takes it off with ReadKind and then calls the matching decoder, which starts at the
 * byte after it. Decoders read their fields in the order the encoder wrote them, mark the reader
 * failed on forbidden values and give a result only if the reader reports Done. Variable values
 * travel as length-prefixed blocks whose types come from a schema on the receiving side. Status
 * requests and replies stand apart: they are whole datagrams that begin with a magic number
 * instead of a kind.
 */
#include "engine/net/NetProtocol.h"

#include <cmath>
#include <cstring>

namespace eng::net {
namespace {

// Called last by the message decoders, so they can read straight through without testing after
// each field; leftover bytes also lose the message.
template <typename T>
std::optional<T> Finish(WireReader& r, T value) {
    if (!r.Done()) return std::nullopt;
    return value;
}

void Kind(WireWriter& w, MessageKind k) { w.U8(static_cast<uint8_t>(k)); }

}  // namespace

const char* ReasonName(RefuseReason r) {
    switch (r) {
        case RefuseReason::None: return "none";
        case RefuseReason::VersionMismatch: return "version mismatch";
        case RefuseReason::ServerFull: return "server full";
        case RefuseReason::NotApproved: return "not approved";
        case RefuseReason::HandshakeTimeout: return "handshake timeout";
        case RefuseReason::RateLimited: return "rate limited";
        case RefuseReason::Malformed: return "malformed messages";
        case RefuseReason::ShuttingDown: return "server shutting down";
        case RefuseReason::Kicked: return "kicked";
    }
    return "unknown";
}

std::optional<MessageKind> ReadKind(WireReader& r) {
    const uint8_t k = r.U8();
    // Hello and Correction serve as the lowest and highest kinds, so a kind numbered outside them
    // is refused until these bounds change.
    if (!r.Ok() || k < static_cast<uint8_t>(MessageKind::Hello) || k > static_cast<uint8_t>(MessageKind::Correction))
        return std::nullopt;
    return static_cast<MessageKind>(k);
}

void Encode(WireWriter& w, const Hello& m) {
    Kind(w, MessageKind::Hello);
    w.U32(m.magic);
    w.U16(m.version);
}

std::optional<Hello> DecodeHello(WireReader& r) {
    // Only the layout is checked here; magic and version are handed to the caller as sent, for it
    // to compare.
    Hello m;
    m.magic = r.U32();
    m.version = r.U16();
    return Finish(r, m);
}

void Encode(WireWriter& w, const Welcome& m) {
    Kind(w, MessageKind::Welcome);
    w.U16(m.version);
    w.Var(m.clientId);
    w.U8(m.tickRate);
}

std::optional<Welcome> DecodeWelcome(WireReader& r) {
    Welcome m;
    m.version = r.U16();
    m.clientId = r.Var();
    m.tickRate = r.U8();
    // Zero is not a valid client id or tick rate, so a Welcome carrying either is refused.
    if (m.clientId == 0 || m.tickRate == 0) r.Fail();
    return Finish(r, m);
}

void Encode(WireWriter& w, const Refuse& m) {
    Kind(w, MessageKind::Refuse);
    w.U8(static_cast<uint8_t>(m.reason));
    w.U16(m.serverVersion);
    w.String(m.text, kMaxReasonText);
}

std::optional<Refuse> DecodeRefuse(WireReader& r) {
    Refuse m;
    const uint8_t reason = r.U8();
    // The check must precede Finish: the cast below accepts any byte, and the failed reader is
    // what keeps an unknown reason from getting out.
    if (reason > static_cast<uint8_t>(RefuseReason::Kicked)) r.Fail();
    m.reason = static_cast<RefuseReason>(reason);
    m.serverVersion = r.U16();
    m.text = r.String(kMaxReasonText);
    return Finish(r, m);
}

bool VarValue::operator==(const VarValue& o) const {
    if (type != o.type) return false;
    switch (type) {
        case VarType::Bool: return b == o.b;
        case VarType::Int32: return i == o.i;
        // By value, with NaN equal to NaN so that a NaN does not count as a change every tick.
        case VarType::Float32: return f == o.f || (std::isnan(f) && std::isnan(o.f));
        case VarType::String: return s == o.s;
    }
    return false;
}

// The type itself is not written, so the receiver must already know it and pass it to DecodeValue.
void EncodeValue(WireWriter& w, const VarValue& v) {
    switch (v.type) {
        case VarType::Bool: w.Bool(v.b); break;
        case VarType::Int32: w.I32(v.i); break;
        case VarType::Float32: w.F32(v.f); break;
        case VarType::String: w.String(v.s, kMaxStringVar); break;
    }
}

VarValue DecodeValue(WireReader& r, VarType type) {
    VarValue v;
    v.type = type;
    switch (type) {
        case VarType::Bool: v.b = r.Bool(); break;
        case VarType::Int32: v.i = r.I32(); break;
        case VarType::Float32: v.f = r.F32(); break;
        case VarType::String: v.s = r.String(kMaxStringVar); break;
    }
    return v;
}

void EncodeBlockBody(WireWriter& w, const std::vector<VarEntry>& entries) {
    for (const VarEntry& e : entries) {
        w.U8(e.index);
        EncodeValue(w, e.value);
    }
}

bool DecodeBlockBody(WireReader& body, const std::function<std::optional<VarType>(uint8_t)>& schema,
                     std::vector<VarEntry>& out) {
    out.clear();
    // One bit for each of the 256 possible indices; index 70 is bit 6 of word 1.
    uint64_t seen[4] = {0, 0, 0, 0};
    while (body.Ok() && !body.AtEnd()) {
        const uint8_t index = body.U8();
        const auto type = schema(index);
        // Entries carry no length, so one with an unknown index cannot be stepped over and the
        // whole block is refused. A repeated index is refused too. `out` may already hold earlier
        // entries when this returns false.
        if (!type || (seen[index / 64] >> (index % 64)) & 1) return false;
        seen[index / 64] |= uint64_t{1} << (index % 64);
        VarEntry e;
        e.index = index;
        e.value = DecodeValue(body, *type);
        if (!body.Ok()) return false;
        out.push_back(std::move(e));
    }
    return body.Ok();
}

// Starts a new batch. Finish leaves the collected blocks in place, so reusing the writer without
// this would send them again.
void VarBatchWriter::Clear() {
    blocks.Clear();
    count = 0;
}

// Entries gather in `body` first because their byte length has to go ahead of them in the packet.
void VarBatchWriter::BeginBlock(uint32_t id) {
    netId = id;
    body.Clear();
}

void VarBatchWriter::Entry(uint8_t index, const VarValue& v) {
    body.U8(index);
    EncodeValue(body, v);
}

void VarBatchWriter::EndBlock() {
    // A block without entries is neither written nor counted, so callers may open one before
    // knowing whether anything changed.
    if (body.Size() == 0) return;
    blocks.Var(netId);
    blocks.Var(static_cast<uint32_t>(body.Size()));
    blocks.Bytes(body.Data());
    count++;
}

// The block count precedes the blocks on the wire but is known only at the end, which is why they
// are kept in a buffer of their own until now.
void VarBatchWriter::Finish(WireWriter& out) const {
    Kind(out, MessageKind::VarBatch);
    out.Var(count);
    out.Bytes(blocks.Data());
}

void EncodeVarBatch(WireWriter& w, const std::vector<VarBlock>& blocks) {
    VarBatchWriter batch;
    for (const VarBlock& b : blocks) {
        batch.BeginBlock(b.netId);
        for (const VarEntry& e : b.entries) batch.Entry(e.index, e.value);
        batch.EndBlock();
    }
    batch.Finish(w);
}

bool DecodeVarBatch(WireReader& r, const std::function<bool(uint32_t netId, WireReader& body)>& onBlock) {
    const uint32_t count = r.Var(kMaxBatchObjects);
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        const uint32_t netId = r.Var();
        const uint32_t length = r.Var(kMaxVarBlock);
        // The body gets a reader of its own, limited to its length, so onBlock can return true
        // without reading it, and the loop continues with the next block.
        WireReader body = r.Sub(length);
        if (!r.Ok()) return false;
        // Returning false abandons the batch, but blocks already passed to onBlock are not undone;
        // a caller that needs all or nothing must hold them back until this function returns true.
        if (!onBlock(netId, body)) return false;
    }
    return r.Done();
}

void Encode(WireWriter& w, const Spawn& m) {
    Kind(w, MessageKind::Spawn);
    w.Var(m.netId);
    w.Var(m.owner);
    w.String(m.templateName, kMaxTemplateName);
    // The flag tells DecodeSpawn whether a pose follows; without one, no pose bytes are sent.
    w.Bool(m.pose.has_value());
    if (m.pose) m.pose->Write(w);
    w.Var(static_cast<uint32_t>(m.values.size()));
    // The values go out as raw bytes behind their length; neither this nor DecodeSpawn looks
    // inside them.
    w.Bytes(m.values);
}

std::optional<Spawn> DecodeSpawn(WireReader& r) {
    Spawn m;
    m.netId = r.Var();
    m.owner = r.Var();
    m.templateName = r.String(kMaxTemplateName);
    if (r.Bool()) m.pose = NetPose::Read(r);
    const uint32_t length = r.Var(kMaxVarBlock);
    const auto bytes = r.Bytes(length);
    m.values.assign(bytes.begin(), bytes.end());
    if (m.netId == 0 || m.templateName.empty()) r.Fail();
    return Finish(r, std::move(m));
}

void Encode(WireWriter& w, const Despawn& m) {
    Kind(w, MessageKind::Despawn);
    w.Var(m.netId);
}

std::optional<Despawn> DecodeDespawn(WireReader& r) {
    Despawn m;
    m.netId = r.Var();
    if (m.netId == 0) r.Fail();
    return Finish(r, m);
}

// The caller supplies the kind, so different kinds of call share this layout and DecodeRpc reads
// them all.
void Encode(WireWriter& w, MessageKind kind, const RpcFrame& m) {
    Kind(w, kind);
    w.Var(m.netId);
    w.U32(m.rpcId);
    w.Var(static_cast<uint32_t>(m.args.size()));
    w.Bytes(m.args);
}

// Net id 0 is let through here, whereas DecodeSpawn and DecodeDespawn refuse it.
std::optional<RpcFrame> DecodeRpc(WireReader& r) {
    RpcFrame m;
    m.netId = r.Var();
    m.rpcId = r.U32();
    const uint32_t length = r.Var(kMaxRpcArgs);
    const auto bytes = r.Bytes(length);
    m.args.assign(bytes.begin(), bytes.end());
    return Finish(r, std::move(m));
}

void EncodeTransforms(WireWriter& w, MessageKind kind, std::span<const PoseEntry> entries) {
    Kind(w, kind);
    w.Var(static_cast<uint32_t>(entries.size()));
    for (const PoseEntry& e : entries) {
        w.Var(e.netId);
        // The epoch is present for OwnerTransforms alone, so DecodeTransforms must be given the
        // kind that was sent or it will misread what follows.
        if (kind == MessageKind::OwnerTransforms) w.U8(e.epoch);
        e.pose.Write(w);
    }
}

// Produces the same bytes as EncodeTransforms with kind Transforms, but from poses packed
// beforehand, so one packed pose can go into several packets.
void EncodePackedTransforms(WireWriter& w, std::span<const PackedPoseEntry> entries) {
    Kind(w, MessageKind::Transforms);
    w.Var(static_cast<uint32_t>(entries.size()));
    for (const PackedPoseEntry& e : entries) {
        w.Var(e.netId);
        w.Bytes(e.pose);
    }
}

bool DecodeTransforms(WireReader& r, MessageKind kind, std::vector<PoseEntry>& out) {
    out.clear();
    // With 130 bytes left, at most 10 entries can be claimed. The bound is a minimum, as longer
    // net ids or an epoch take more, so the reads below can still fail and leave `out` partly
    // filled.
    const uint32_t count = r.Var(kMaxBatchObjects);
    // Each entry takes at least 13 bytes: refuse a count the packet cannot hold before reserving.
    if (!r.Ok() || count > r.Remaining() / (1 + NetPose::kBytes)) return false;
    out.reserve(count);
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        PoseEntry e;
        e.netId = r.Var();
        if (kind == MessageKind::OwnerTransforms) e.epoch = r.U8();
        e.pose = NetPose::Read(r);
        out.push_back(e);
    }
    return r.Done();
}

void Encode(WireWriter& w, const Correction& m) {
    Kind(w, MessageKind::Correction);
    w.Var(m.netId);
    w.U8(m.epoch);
    m.pose.Write(w);
}

std::optional<Correction> DecodeCorrection(WireReader& r) {
    Correction m;
    m.netId = r.Var();
    m.epoch = r.U8();
    m.pose = NetPose::Read(r);
    return Finish(r, m);
}

std::vector<uint8_t> EncodeStatusRequest(const StatusRequest& m) {
    WireWriter w;
    w.U32(kStatusRequestMagic);
    w.U16(m.version);
    w.U32(m.nonce);
    // The fields take 10 bytes; zeros fill the rest up to the fixed request size.
    w.Data().resize(kStatusRequestSize, 0);
    return std::move(w.Data());
}

std::optional<StatusRequest> DecodeStatusRequest(std::span<const uint8_t> datagram) {
    if (datagram.size() < kStatusRequestMin || datagram.size() > kStatusRequestMax) return std::nullopt;
    WireReader r(datagram);
    if (r.U32() != kStatusRequestMagic) return std::nullopt;
    StatusRequest m;
    m.version = r.U16();
    m.nonce = r.U32();
    // Checks Ok rather than Done because the padding after the nonce is left unread.
    if (!r.Ok()) return std::nullopt;
    return m;
}

std::vector<uint8_t> EncodeStatusReply(const StatusReply& m, size_t limit) {
    constexpr size_t kHeader = 4 + 2 + 4 + 2 + 2 + 1;  // the name's length fits one varint byte
    // limit is unsigned, so without this test limit - kHeader would wrap to a huge value. The
    // header is 15 bytes: a limit of 64 leaves at most 49 for the name, and a limit of 14 yields
    // an empty vector.
    if (limit < kHeader) return {};
    WireWriter w;
    w.U32(kStatusReplyMagic);
    w.U16(m.version);
    w.U32(m.nonce);
    w.U16(m.players);
    w.U16(m.maxPlayers);
    w.String(m.arenaName, std::min(limit - kHeader, kMaxArenaName));
    return std::move(w.Data());
}

std::optional<StatusReply> DecodeStatusReply(std::span<const uint8_t> datagram) {
    if (datagram.size() > kStatusRequestMax) return std::nullopt;
    WireReader r(datagram);
    if (r.U32() != kStatusReplyMagic) return std::nullopt;
    StatusReply m;
    m.version = r.U16();
    m.nonce = r.U32();
    m.players = r.U16();
    m.maxPlayers = r.U16();
    m.arenaName = r.String(kMaxArenaName);
    // Unlike a request, a reply has no padding, so it must end exactly after the arena name.
    if (!r.Done()) return std::nullopt;
    return m;
}

}  // namespace eng::net
