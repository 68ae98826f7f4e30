#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetVar.h"
#include "engine/net/NetWire.h"

namespace eng {

class NetworkObject;
class NetworkManager;

// Argument encodings of remote calls.
template <typename T>
struct WireCodec;
template <>
struct WireCodec<bool> {
    static void Write(WireWriter& w, bool v) { w.Bool(v); }
    static bool Read(WireReader& r) { return r.Bool(); }
};
template <>
struct WireCodec<int32_t> {
    static void Write(WireWriter& w, int32_t v) { w.I32(v); }
    static int32_t Read(WireReader& r) { return r.I32(); }
};
template <>
struct WireCodec<uint32_t> {
    static void Write(WireWriter& w, uint32_t v) { w.U32(v); }
    static uint32_t Read(WireReader& r) { return r.U32(); }
};
template <>
struct WireCodec<float> {
    static void Write(WireWriter& w, float v) { w.F32(v); }
    static float Read(WireReader& r) { return r.F32(); }
};
template <>
struct WireCodec<Vec3> {  // x, y, z as raw floats
    static void Write(WireWriter& w, Vec3 v) {
        w.F32(v.x);
        w.F32(v.y);
        w.F32(v.z);
    }
    static Vec3 Read(WireReader& r) {
        const float x = r.F32();
        const float y = r.F32();
        const float z = r.F32();
        return {x, y, z};
    }
};
template <>
struct WireCodec<std::string> {  // varint length (≤ kMaxStringVar bytes), UTF-8 bytes
    static void Write(WireWriter& w, const std::string& v) { w.String(v, net::kMaxStringVar); }
    static std::string Read(WireReader& r) { return r.String(net::kMaxStringVar); }
};
template <>
struct WireCodec<std::optional<std::string>> {  // one byte, 1 when present, then the string
    static void Write(WireWriter& w, const std::optional<std::string>& v) {
        w.Bool(v.has_value());
        if (v) WireCodec<std::string>::Write(w, *v);
    }
    static std::optional<std::string> Read(WireReader& r) {
        if (!r.Bool()) return std::nullopt;
        return WireCodec<std::string>::Read(r);
    }
};

// Base of every networked component: a component on an object spawned by the NetworkManager
// (from a named template whose root carries a NetworkObject). It registers its replicated
// variables and remote calls before the object spawns, gets spawn and despawn hooks, and knows
// its owner.
//
// Remote calls are named by numeric ids, unique within an object, and delivered reliably and in
// order. Server calls (client → server) are accepted only from the object's owner; a call from
// anyone else is refused and logged. Client calls (server → every client) run on each client.
// A call made while the manager is not listening or connected is dropped with an error.
class NetworkComponent : public Component {
public:
    virtual void OnNetworkSpawn() {}
    virtual void OnNetworkDespawn() {}

    NetworkObject* GetNetworkObject() const;
    NetworkManager* Manager() const;
    bool IsSpawned() const;
    bool IsServer() const;
    bool IsClient() const;
    // The owner's peer: on the server for server-owned objects, on that client for its own.
    bool IsOwner() const;
    ClientId OwnerClientId() const;
    uint32_t NetworkObjectId() const;

    using RawServerHandler = std::function<bool(ClientId sender, WireReader& args)>;
    using RawClientHandler = std::function<bool(WireReader& args)>;
    struct RpcEntry {
        uint32_t id = 0;
        bool server = false;  // a server call (client → server) or a client call
        RawServerHandler onServer;
        RawClientHandler onClient;
    };
    const std::vector<NetVarBase*>& Vars() const { return vars; }
    const std::vector<RpcEntry>& Rpcs() const { return rpcs; }

protected:
    // Registration, before the object spawns (constructor or OnCreate); the order of variables
    // is their index on the wire.
    void RegisterVar(NetVarBase& var);

    // The handler sees the sender's id; it runs only when the arguments decode completely.
    template <typename... Args, typename Fn>
    void RegisterServerRpc(uint32_t id, Fn handler) {
        AddRpc({id, true,
                [handler](ClientId sender, WireReader& r) {
                    std::tuple<Args...> args{WireCodec<Args>::Read(r)...};
                    if (!r.Done()) return false;
                    std::apply([&](auto&... a) { handler(sender, a...); }, args);
                    return true;
                },
                nullptr});
    }
    template <typename... Args, typename Fn>
    void RegisterClientRpc(uint32_t id, Fn handler) {
        AddRpc({id, false, nullptr, [handler](WireReader& r) {
                    std::tuple<Args...> args{WireCodec<Args>::Read(r)...};
                    if (!r.Done()) return false;
                    std::apply([&](auto&... a) { handler(a...); }, args);
                    return true;
                }});
    }

    template <typename... Args>
    bool CallServerRpc(uint32_t id, const Args&... args) {
        WireWriter w;
        (WireCodec<Args>::Write(w, args), ...);
        return SendRpc(id, true, w);
    }
    template <typename... Args>
    bool CallClientRpc(uint32_t id, const Args&... args) {
        WireWriter w;
        (WireCodec<Args>::Write(w, args), ...);
        return SendRpc(id, false, w);
    }

private:
    friend class NetworkManager;
    friend class NetVarBase;
    void AddRpc(RpcEntry entry);
    bool SendRpc(uint32_t id, bool server, const WireWriter& args);

    std::vector<NetVarBase*> vars;
    std::vector<RpcEntry> rpcs;
    bool registrationClosed = false;  // set when its object spawns
    Ref<NetworkObject> netObject;     // found once, at spawn
};

}  // namespace eng
