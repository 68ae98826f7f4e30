// Writes the seed corpus of the network decoder fuzz targets with the protocol's own writers:
//     net-seeds DIR      (DIR/net_handshake/…, DIR/net_varbatch/…, …; the repository keeps them
//                         in fuzz/corpus)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkComponent.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Messages are built with fixed values, encoded, and handed to Put, which files them under the
// fuzz target that decodes them. Most pass through one writer that is cleared between messages,
// while nested bodies and call arguments get writers of their own. This counter feeds the closing
// summary line.
int written = 0;

// Creates the target's directory when needed and replaces a file of the same name, so the tool can
// be run again over an existing corpus. Only files that open are counted.
void Put(const fs::path& dir, const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(dir / target);
    const fs::path file = dir / target / (name + ".bin");
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        written++;
    }
}

// The number goes into the slot that matches its type tag: floats in the fourth field, integers in
// the third, with the other left at 0.
net::VarValue F(float v) { return {net::VarType::Float32, false, 0, v, {}}; }
net::VarValue I(int32_t v) { return {net::VarType::Int32, false, v, 0, {}}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    WireWriter w;

    net::Encode(w, net::Hello{});
    Put(dir, "net_handshake", "hello", w.Data());
    // Without Clear the next seed would begin with the bytes of the message before it.
    w.Clear();
    // Version 2 under the usual magic is the mismatch that the refuse seed below describes.
    net::Encode(w, net::Hello{net::kMagic, 2});
    Put(dir, "net_handshake", "hello-v2", w.Data());
    w.Clear();
    net::Encode(w, net::Welcome{1, 7, 20});
    Put(dir, "net_handshake", "welcome", w.Data());
    w.Clear();
    net::Encode(w, net::Refuse{net::RefuseReason::VersionMismatch, 1, "the server speaks protocol version 1, this game version 2"});
    Put(dir, "net_handshake", "refuse", w.Data());

    // The networked tank's six variables: yaw, pitch, hp (floats), kills, deaths, tank (ints).
    std::vector<net::VarEntry> all = {{0, F(12.5f)}, {1, F(6)}, {2, F(2000)}, {3, I(3)}, {4, I(1)}, {5, I(4)}};
    w.Clear();
    // Three objects, each with only some of its variables. Indices 0 to 2 must carry floats and 3
    // to 5 integers, or the schema in net_varbatch.cpp refuses the block. Object id 300 does not
    // fit in one byte.
    net::EncodeVarBatch(w, {{1, {{0, F(30)}, {1, F(-2)}}}, {2, {{2, F(1842.5f)}}}, {300, {{3, I(1)}, {4, I(2)}}}});
    Put(dir, "net_varbatch", "batch", w.Data());
    w.Clear();
    net::EncodeVarBatch(w, {{5, all}});
    Put(dir, "net_varbatch", "batch-all", w.Data());
    w.Clear();
    {
        // Spawn takes its variables as finished bytes, so they are encoded separately first.
        WireWriter body;
        net::EncodeBlockBody(body, all);
        net::Encode(w, net::Spawn{4, 2, "NetTank", NetPose{{-6, 1.5f, 10}, math::Euler(0, 30, 0)}, body.Data()});
    }
    Put(dir, "net_varbatch", "spawn", w.Data());
    w.Clear();
    net::Encode(w, net::Despawn{4});
    Put(dir, "net_varbatch", "despawn", w.Data());

    // Both kinds get the same two Vec3, in the order net_rpc.cpp reads them back; only the kind
    // and the call id differ.
    for (const auto kind : {net::MessageKind::ServerRpc, net::MessageKind::ClientRpc}) {
        WireWriter args;
        WireCodec<Vec3>::Write(args, {1, 2, 3});
        WireCodec<Vec3>::Write(args, {0, 0, 1});
        w.Clear();
        net::Encode(w, kind, net::RpcFrame{3, kind == net::MessageKind::ServerRpc ? 2232181562u : 15779724u, args.Data()});
        Put(dir, "net_rpc", kind == net::MessageKind::ServerRpc ? "fire" : "tracer", w.Data());
    }
    {
        WireWriter args;
        // Written as an optional because the fuzz target reads one. The Cyrillic letters make the
        // text longer in bytes than in characters.
        WireCodec<std::optional<std::string>>::Write(args, std::string("Игрок 3"));
        w.Clear();
        net::Encode(w, net::MessageKind::ServerRpc, net::RpcFrame{3, 2888737937u, args.Data()});
        Put(dir, "net_rpc", "name", w.Data());
        w.Clear();
        // Empty arguments cover the call that takes none.
        net::Encode(w, net::MessageKind::ServerRpc, net::RpcFrame{3, 2898552424u, {}});
        Put(dir, "net_rpc", "respawn", w.Data());
    }

    std::vector<net::PoseEntry> poses;
    // Spreads the poses over x and yaw: i = 1 gives x = -30 and 45 degrees, i = 8 gives x = 40 and
    // 360 degrees, all well inside the position range.
    for (uint32_t i = 1; i <= 8; ++i) poses.push_back({i, 0, NetPose{{i * 10.0f - 40, 2, -83.5f}, math::Euler(0, i * 45.0f, 2)}});
    w.Clear();
    net::EncodeTransforms(w, net::MessageKind::Transforms, poses);
    Put(dir, "net_transform", "transforms", w.Data());
    w.Clear();
    // The list counts from 0, so poses[2] is the pose made for object 3, the id used here.
    net::EncodeTransforms(w, net::MessageKind::OwnerTransforms, {{3, 1, poses[2].pose}});
    Put(dir, "net_transform", "owner", w.Data());
    w.Clear();
    net::Encode(w, net::Correction{3, 2, poses[0].pose});
    Put(dir, "net_transform", "correction", w.Data());

    Put(dir, "net_status", "query", net::EncodeStatusRequest({net::kProtocolVersion, 12345}));
    auto shortQuery = net::EncodeStatusRequest({net::kProtocolVersion, 9});
    // Resizing keeps the front of the encoded request and gives a query of exactly
    // kStatusRequestMin bytes.
    shortQuery.resize(net::kStatusRequestMin);
    Put(dir, "net_status", "query-short", shortQuery);
    // The request size is passed along in keeping with the rule net_status.cpp checks, that a
    // reply is no larger than its query.
    Put(dir, "net_status", "reply", net::EncodeStatusReply({1, 12345, 3, 16, "Bronya"}, net::kStatusRequestSize));

    std::printf("net-seeds: %d files under %s\n", written, dir.c_str());
    return 0;
}
