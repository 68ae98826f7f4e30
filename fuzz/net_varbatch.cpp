// Variable batches and spawns on arbitrary packets, against the networked tank's schema (three
// floats, three ints) plus a bool and a string: every accepted block re-encodes to the same values.
#include <cstdint>
#include <vector>

#include "NetFuzz.h"
#include "engine/net/NetProtocol.h"

using namespace eng;

namespace {

// Batches and spawns both lead to blocks of indexed values, which are decoded against this table
// and passed to CheckBody for a second trip through the encoder. A variable's index is its
// position here, so the order must agree with the entries that net_seeds.cpp writes. Despawns
// carry no block and are checked for their object id alone.
const net::VarType kSchema[] = {net::VarType::Float32, net::VarType::Float32, net::VarType::Float32,
                                net::VarType::Int32,   net::VarType::Int32,   net::VarType::Int32,
                                net::VarType::Bool,    net::VarType::String};

// Indices 0 to 7 have a type; 8 and above give nullopt, which tells the block decoder that no such
// variable exists.
std::optional<net::VarType> Schema(uint8_t i) {
    if (i < std::size(kSchema)) return kSchema[i];
    return std::nullopt;
}

void CheckBody(const std::vector<net::VarEntry>& entries) {
    if (entries.size() > std::size(kSchema)) netfuzz::Fail("more entries than variables");
    WireWriter w;
    net::EncodeBlockBody(w, entries);
    WireReader r(w.Data());
    std::vector<net::VarEntry> again;
    // The sizes are compared before the loop below, which indexes both lists with the same i.
    if (!net::DecodeBlockBody(r, Schema, again) || again.size() != entries.size()) netfuzz::Fail("block round trip");
    for (size_t i = 0; i < entries.size(); ++i)
        if (!(again[i].value == entries[i].value) || again[i].index != entries[i].index) netfuzz::Fail("value changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netfuzz::Quiet();
    WireReader r(data, size);
    const auto kind = net::ReadKind(r);
    if (kind == net::MessageKind::VarBatch) {
        size_t blocks = 0;
        net::DecodeVarBatch(r, [&](uint32_t, WireReader& body) {
            // Counted before the body is decoded, so a block refused by the schema counts towards
            // the cap as well.
            if (++blocks > net::kMaxBatchObjects) netfuzz::Fail("more blocks than the cap");
            std::vector<net::VarEntry> entries;
            // Returning false reports the refused block to DecodeVarBatch; malformed input is
            // expected here and is no failure.
            if (!net::DecodeBlockBody(body, Schema, entries)) return false;
            CheckBody(entries);
            return true;
        });
    } else if (kind == net::MessageKind::Spawn) {
        const auto m = net::DecodeSpawn(r);
        if (!m) return 0;
        if (m->values.size() > net::kMaxVarBlock || m->templateName.size() > net::kMaxTemplateName)
            netfuzz::Fail("spawn over its caps");
        // A spawn carries its variables as raw bytes, so DecodeSpawn can succeed on a block the
        // schema refuses. Such a block is simply skipped.
        WireReader body(m->values);
        std::vector<net::VarEntry> entries;
        if (net::DecodeBlockBody(body, Schema, entries)) CheckBody(entries);
    } else if (kind == net::MessageKind::Despawn) {
        const auto m = net::DecodeDespawn(r);
        if (m && m->netId == 0) netfuzz::Fail("despawn of object 0");
    }
    return 0;
}
