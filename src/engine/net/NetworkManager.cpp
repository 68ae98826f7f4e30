/*
 * Runs one end of a multiplayer session over ENet, as the server that holds the session's state or
 * as a client that mirrors it. Service drives it: ENet events go through ServerEvent or
 * ClientEvent to the message handlers, then a tick sends what has changed. Spawns, despawns,
 * variables and remote calls travel reliably, while the poses of a tick go unreliably and are
 * repeated. Both ends find objects by network id in Impl::objects, and mode decides which half of
 * the code applies. A session begins with StartServer or StartClient and ends in Shutdown.
 */
#include "engine/net/NetworkManager.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/net/EnetLibrary.h"
#include "engine/net/NameLookup.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetStatus.h"
#include "engine/net/NetworkComponent.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkTransform.h"

namespace eng {

using net::MessageKind;
using net::RefuseReason;

namespace {

// ENet's disconnect data from a client that leaves on purpose; a timeout reports 0.
constexpr enet_uint32 kLeaving = 100;
// Poses per unreliable packet, so that a batch stays inside one datagram.
constexpr size_t kPosesPerPacket = 64;
// Upper limit on ENet events handled in one Service call. Under a flood the rest waits for the
// next call, so a frame still reaches its tick and its flush.
constexpr int kMaxEventsPerService = 4096;

std::string AddressText(const ENetAddress& a) {
    char text[64] = "?";
    enet_address_get_host_ip(&a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(a.port);
}

// The manager whose host is inside enet_host_service right now (the packet hook has no user data).
thread_local NetworkManager* servicing = nullptr;

// Keeps the sessions of the scene's managers going while the application is in the background,
// where no frame runs their Update: unserviced, a connection is given up by the other side once
// its timeout has passed. Only what arrives is handled and ENet's own keep-alive goes out; the
// manager's clock stands still, so no tick is sent.
class BackgroundService : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    SystemOrder Order() const override { return SystemOrder::NetworkReceive; }
    void BackgroundFrame() override {
        for (NetworkManager* m : scene.FindAll<NetworkManager>()) m->Service();
    }
};

}  // namespace

// One ENet connection as the server sees it, from the connect event to the disconnect event.
// Impl::peers owns it, while ENet's peer data and Impl::clients hold plain pointers; each Peer is
// allocated on its own, so those pointers survive growth of the vector.
struct NetworkManager::Peer {
    ENetPeer* enet = nullptr;
    ClientId id = kServerId;  // set when accepted
    size_t slot = 0;          // index of its view in every object, while accepted
    bool accepted = false;
    // Set once by Refuse. The peer stays in the lists until ENet reports the disconnect, but its
    // messages are ignored and ticks skip it.
    bool closing = false;
    RefuseReason closedFor = RefuseReason::None;  // why we are disconnecting it
    double connectedAt = 0;
    TokenBucket messages;
    TokenBucket bytes;
    int malformed = 0;
    std::string address;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
};

// Session state shared by the server and client halves. host is null while no session runs and
// also while a client still waits for its name lookup.
struct NetworkManager::Impl {
    explicit Impl(const NetLimits& limits) : status(limits) {}
    ENetHost* host = nullptr;
    ENetPeer* server = nullptr;  // client: the connection to the server
    bool enet = false;
    std::vector<std::unique_ptr<Peer>> peers;
    std::map<ClientId, Peer*> clients;
    std::map<uint32_t, Ref<NetworkObject>> objects;  // by id, in spawn order
    std::map<ClientId, Ref<NetworkObject>> players;  // each client's player object
    // Enters a spawned object in the lookups, on the server and on clients alike. The first object
    // of the player template that an owner gets becomes its player object; a second one leaves
    // that entry alone while the first still exists.
    void Track(NetworkManager& m, NetworkObject& o) {
        objects[o.NetworkObjectId()] = &o;
        if (!m.playerTemplate.empty() && o.TemplateName() == m.playerTemplate && !players[o.OwnerClientId()])
            players[o.OwnerClientId()] = &o;
    }
    // Starts at 1 because NetworkComponent::NetworkObjectId answers 0 when there is no object. Ids
    // count up, which makes the map's key order the spawn order.
    uint32_t nextNetId = 1;
    // Moves on only in Accept, after approval: if the client offered id 7 is turned away, the next
    // one is offered 7 again.
    ClientId nextClientId = 1;
    double nextTick = 0;
    uint64_t serverBytesIn = 0, serverBytesOut = 0;  // client: our messages
    net::VarBatchWriter batch;                        // reused by every tick
    // Server: variable changes are stamped with `stamp`; a tick sends each client the changes
    // stamped after what it was last sent, then moves the stamp on.
    uint32_t stamp = 1;
    std::vector<bool> slots;  // client view slots in use
    NetworkObject::View& ViewOf(NetworkObject& o, size_t slot) {
        if (o.views.size() <= slot) o.views.resize(slot + 1);
        return o.views[slot];
    }
    std::vector<net::PoseEntry> poses;
    std::vector<net::PackedPoseEntry> relayed;  // server: one client's poses of a tick
    StatusResponder status;
    static int Intercept(ENetHost* host, ENetEvent* event);

    // Server.
    void ServerEvent(NetworkManager& m, ENetEvent& ev);
    void ServerMessage(NetworkManager& m, Peer& p, WireReader& r);
    void Accept(NetworkManager& m, Peer& p, const net::Hello& hello);
    void Refuse(NetworkManager& m, Peer& p, RefuseReason reason, const std::string& text);
    void Malformed(NetworkManager& m, Peer& p, const char* what);
    void CheckHandshakes(NetworkManager& m, double now);
    void ServerTick(NetworkManager& m, double now);
    void SendSpawn(NetworkManager& m, NetworkObject& o, Peer& p);
    // Client.
    // Starts connecting to the server at IPv4 `address`; false (with lastError) when it cannot.
    bool Connect(NetworkManager& m, uint32_t address, uint16_t serverPort);
    // Client waiting for the server's name: connects once it is found; false while it is still
    // being looked up or when it was not found (the client is Lost then).
    bool FinishLookup(NetworkManager& m);
    NameLookup lookup;
    bool resolving = false;
    void ClientEvent(NetworkManager& m, ENetEvent& ev);
    // The connection to the server ended (`why` unless the server gave a reason): the session
    // is shut down here and the client is Lost (or stays Refused).
    void ServerGone(NetworkManager& m, const std::string& why, bool timedOut = true);
    void ClientMessage(NetworkManager& m, WireReader& r);
    void ClientSpawn(NetworkManager& m, const net::Spawn& s);
    void ClientTick(NetworkManager& m, double now);
    void SendToServer(NetworkManager& m, uint8_t channel, const WireWriter& w, bool reliable);
    void SendToPeer(Peer& p, uint8_t channel, const WireWriter& w, bool reliable);
};

NetworkManager::NetworkManager() : impl(std::make_unique<Impl>(limits)) {}
NetworkManager::~NetworkManager() {
    if (mode != Mode::Off) Shutdown(false);
}

// Session time in seconds, which does not jump back when the scene clock restarts. If the last raw
// reading was 120 and the next is 0.5, clockBase grows by 120 and the result is 120.5. Times such
// as nextTick and latestTime come from here, so they stay comparable across a reload.
double NetworkManager::Clock() const {
    const double raw = GetTime().UnscaledNow();
    // A scene reload restarts the scene's clocks; the session's clock goes on.
    if (raw < clockLastRaw) clockBase += clockLastRaw;
    clockLastRaw = raw;
    return clockBase + raw;
}

namespace {

// ENet copies the bytes when it creates the packet, so callers may clear and refill the same
// writer straight afterwards. Without the reliable flag ENet still drops packets of a channel that
// arrive late, so an older pose does not overwrite a newer one.
void SendTo(ENetPeer* peer, uint8_t channel, const WireWriter& w, bool reliable) {
    ENetPacket* packet = enet_packet_create(w.Data().data(), w.Size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // On success ENet owns the packet; on failure it is still ours.
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

// A null address makes a host that is not bound for listening, as a client needs. The two zeros
// leave ENet's bandwidth unlimited, and the two maxima cap how much a remote side can make ENet
// hold in memory.
ENetHost* CreateHost(const ENetAddress* address, size_t peers, const NetLimits& limits) {
    ENetHost* host = enet_host_create(address, peers, net::kChannelCount, 0, 0);
    if (!host) return nullptr;
    host->maximumPacketSize = limits.maxPacketSize;
    host->maximumWaitingData = limits.maxWaitingData;
    // Two over the limit: the manager refuses those with a reason (see ServerEvent); past them
    // ENet drops connection attempts from that address without a word.
    host->duplicatePeers = limits.duplicatePeers + 2;
    return host;
}

}  // namespace

// Opens the listening host and leaves the manager ready for Service; a session already running is
// shut down first. mode changes only after everything that can fail has succeeded, so a false
// result leaves it Off with the cause in lastError.
bool NetworkManager::StartServer(const std::string& bind, uint16_t requestedPort, int maxClientCount) {
    if (mode != Mode::Off) Shutdown(false);
    lastError.clear();
    if (maxClientCount < 1 || maxClientCount > 4000) {
        lastError = fmt::format("maximum clients {} out of range 1..4000", maxClientCount);
        Log::Error("net: {}", lastError);
        return false;
    }
    if (!impl->enet && !(impl->enet = net::AcquireEnet())) {
        lastError = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    address.port = requestedPort;
    if (bind.empty() || bind == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&address, bind.c_str()) != 0) {
        lastError = fmt::format("bind address \"{}\" is not an IPv4 address", bind);
        Log::Error("net: {}", lastError);
        return false;
    }
    // A few spare slots so that a client over the limit gets a clear refusal, not silence.
    impl->host = CreateHost(&address, static_cast<size_t>(maxClientCount) + 8, limits);
    if (!impl->host) {
        lastError = fmt::format("cannot listen on {}:{} (address in use or not available)", bind, requestedPort);
        Log::Error("net: {}", lastError);
        return false;
    }
    impl->host->intercept = &Impl::Intercept;
    // With requestedPort 0 the system picks a port, so the actual one is read back from the
    // socket.
    ENetAddress bound{};
    enet_socket_get_address(impl->host->socket, &bound);
    port = bound.port;
    maxClients = maxClientCount;
    mode = Mode::Server;
    localId = kServerId;
    impl->nextTick = Clock();
    return true;
}

// A dotted IPv4 address is connected to at once; other text is taken as a name and handed to the
// lookup. In the second case true means only that the lookup started: the client is Connecting
// without a host, and a later failure arrives as a Disconnected event from FinishLookup.
bool NetworkManager::StartClient(const std::string& hostName, uint16_t serverPort) {
    if (mode != Mode::Off) Shutdown(false);
    lastError.clear();
    addressNotFound = false;
    refusal = RefuseReason::None;
    refusalText.clear();
    if (!impl->enet && !(impl->enet = net::AcquireEnet())) {
        lastError = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, hostName.c_str()) == 0) return impl->Connect(*this, address.host, serverPort);
    // A name is looked up off the frame (it can take seconds); Service connects once it is found.
    if (!impl->lookup.Start(hostName)) {
        lastError = "cannot look the server's name up (no thread)";
        Log::Error("net: {}", lastError);
        clientState = ClientState::Lost;
        return false;
    }
    impl->resolving = true;
    port = serverPort;
    mode = Mode::Client;
    clientState = ClientState::Connecting;
    localId = kServerId;
    return true;
}

// Opens a client host with room for one peer and starts ENet's handshake. Success does not mean
// the server answered: the client stays Connecting until a Welcome message arrives. On failure
// mode is left as it was, and a host already created is destroyed again.
bool NetworkManager::Impl::Connect(NetworkManager& m, uint32_t address, uint16_t serverPort) {
    ENetAddress to{};
    to.host = address;
    to.port = serverPort;
    host = CreateHost(nullptr, 1, m.limits);
    if (!host) {
        m.lastError = "cannot open a UDP socket";
        Log::Error("net: {}", m.lastError);
        return false;
    }
    server = enet_host_connect(host, &to, net::kChannelCount, 0);
    if (!server) {
        enet_host_destroy(host);
        host = nullptr;
        m.lastError = "cannot start connecting";
        return false;
    }
    enet_peer_timeout(server, 32, m.limits.timeoutMinMs, m.limits.timeoutMaxMs);
    m.port = serverPort;
    m.mode = Mode::Client;
    m.clientState = ClientState::Connecting;
    m.localId = kServerId;
    nextTick = m.Clock();
    return true;
}

// Polled by Service while resolving is set. A failed lookup and a failed Connect end the same way:
// the client becomes Lost and a Disconnected event carries lastError, which Connect has filled
// itself in the second case.
bool NetworkManager::Impl::FinishLookup(NetworkManager& m) {
    const NameLookup::State state = lookup.Poll();
    if (state == NameLookup::State::Running) return false;
    resolving = false;
    if (state == NameLookup::State::Found && Connect(m, lookup.Address(), m.port)) return true;
    if (state != NameLookup::State::Found) {
        m.addressNotFound = true;
        m.lastError = fmt::format("server address \"{}\" does not resolve", lookup.Name());
        Log::Error("net: {}", m.lastError);
    }
    // No host exists on this path, so the fields are reset without going through Shutdown. The
    // event comes last, when a handler can already start a new session.
    m.mode = Mode::Off;
    m.port = 0;
    m.clientState = ClientState::Lost;
    m.refusalText = m.lastError;
    NetEvent e;
    e.kind = NetEvent::Kind::Disconnected;
    e.text = m.lastError;
    if (m.onEvent) m.onEvent(e);
    return false;
}

// Ends the session on either side. Connected peers are told why through ENet's disconnect data;
// with flush set, queued messages go out first and the call may block for a short time. Objects
// are destroyed without sending despawns, because a client clears its own objects when its
// connection ends.
void NetworkManager::Shutdown(bool flush) {
    if (mode == Mode::Off) return;
    ENetHost* host = impl->host;
    if (host) {
        const enet_uint32 data =
            mode == Mode::Server ? static_cast<enet_uint32>(RefuseReason::ShuttingDown) : kLeaving;
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* p = &host->peers[i];
            if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
            if (flush)
                enet_peer_disconnect_later(p, data);
            else
                enet_peer_disconnect_now(p, data);
        }
        if (flush) {
            // Let queued messages and the disconnects go out; a quarter of a second at most.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            ENetEvent ev;
            while (std::chrono::steady_clock::now() < until) {
                bool anyone = false;
                for (size_t i = 0; i < host->peerCount; ++i)
                    if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) anyone = true;
                if (!anyone) break;
                if (enet_host_service(host, &ev, 5) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(ev.packet);
            }
        }
        enet_host_flush(host);
    }
    const Mode was = mode;
    // Set before the despawn hooks run: a hook that calls Shutdown again returns at once, and
    // Spawn or Despawn from a hook is refused.
    mode = Mode::Off;
    // Despawn what this session spawned here, newest first.
    std::vector<Ref<NetworkObject>> all;
    // Copied because the maps are cleared before the hooks run. A hook may destroy further
    // objects, and a reference whose object has gone is skipped.
    for (auto& [id, ref] : impl->objects) all.push_back(ref);
    impl->objects.clear();
    impl->players.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (NetworkObject* o = it->Get()) {
            for (NetworkComponent* c : o->components)
                if (!c->Destroyed()) c->OnNetworkDespawn();
            o->spawned = false;
            GetScene().Destroy(&o->Object());
        }
    if (host) enet_host_destroy(host);
    impl->host = nullptr;
    impl->resolving = false;  // a lookup still running is forgotten
    impl->server = nullptr;
    impl->peers.clear();
    impl->clients.clear();
    if (was == Mode::Client && clientState != ClientState::Refused) clientState = ClientState::Idle;
    port = 0;
}

void NetworkManager::OnDestroy() { Shutdown(false); }

std::vector<ClientId> NetworkManager::ConnectedClients() const {
    std::vector<ClientId> ids;
    for (const auto& [id, peer] : impl->clients) ids.push_back(id);
    return ids;
}

// Gives figures for one client on the server, or for the server (kServerId) on a client; anything
// else yields nullopt. The byte counts are message payloads without ENet's headers. ENet keeps
// packet loss as a scaled integer: with its scale of 65536, a value of 6554 becomes about 0.1.
std::optional<PeerStats> NetworkManager::Stats(ClientId peerId) const {
    const ENetPeer* p = nullptr;
    PeerStats s;
    if (mode == Mode::Server) {
        auto it = impl->clients.find(peerId);
        if (it == impl->clients.end()) return std::nullopt;
        p = it->second->enet;
        s.bytesReceived = it->second->bytesIn;
        s.bytesSent = it->second->bytesOut;
    } else if (mode == Mode::Client && peerId == kServerId && impl->server) {
        p = impl->server;
        s.bytesReceived = impl->serverBytesIn;
        s.bytesSent = impl->serverBytesOut;
    }
    if (!p) return std::nullopt;
    s.roundTripMs = static_cast<float>(p->roundTripTime);
    s.packetLoss = static_cast<float>(p->packetLoss) / static_cast<float>(ENET_PEER_PACKET_LOSS_SCALE);
    return s;
}

NetworkObject* NetworkManager::FindNetworkObject(uint32_t netId) const {
    auto it = impl->objects.find(netId);
    return it == impl->objects.end() ? nullptr : it->second.Get();
}

NetworkObject* NetworkManager::PlayerObject(ClientId client) const {
    auto it = impl->players.find(client);
    return it == impl->players.end() ? nullptr : it->second.Get();
}

std::vector<NetworkObject*> NetworkManager::SpawnedObjects() const {
    std::vector<NetworkObject*> out;
    for (const auto& [id, ref] : impl->objects)
        if (NetworkObject* o = ref.Get()) out.push_back(o);
    return out;
}

// ---- objects ---------------------------------------------------------------------------------

namespace {

// Finds the net components and flat variable indices of a freshly built template instance.
bool Prepare(NetworkObject& o, std::vector<NetworkComponent*>& components, std::vector<NetVarBase*>& vars,
             NetworkTransform*& transform) {
    components = o.Object().GetAllInChildren<NetworkComponent>(true);
    vars.clear();
    transform = nullptr;
    for (NetworkComponent* c : components) {
        // Only a NetworkTransform on the root object is chosen to move the networked object; one
        // on a child remains an ordinary component.
        if (!transform)
            if (auto* t = dynamic_cast<NetworkTransform*>(c); t && &t->Object() == &o.Object()) transform = t;
        for (NetVarBase* v : c->Vars()) vars.push_back(v);
    }
    return vars.size() <= NetworkObject::kMaxVars;
}

}  // namespace

// Builds an object from a template and announces it to every client. The template, its
// NetworkObject and the variable count are checked before the object enters the session, so a
// failed attempt only has to destroy the fresh instance. The result is also null when a spawn hook
// despawned the object.
SceneObject* NetworkManager::Spawn(const std::string& templateName, ClientId owner) {
    if (mode != Mode::Server) {
        Log::Error("net: spawn of \"{}\" refused: only a listening server spawns", templateName);
        return nullptr;
    }
    SceneObject* made = GetScene().GetTemplates().Instantiate(templateName, GetScene());
    if (!made) {
        Log::Error("net: no template named \"{}\" to spawn", templateName);
        return nullptr;
    }
    NetworkObject* o = made->Get<NetworkObject>();
    if (!o) {
        Log::Error("net: template \"{}\" has no NetworkObject on its root; not spawned", templateName);
        GetScene().DestroyNow(made);
        return nullptr;
    }
    if (!Prepare(*o, o->components, o->vars, o->transform)) {
        Log::Error("net: template \"{}\" has more than {} replicated variables; not spawned", templateName,
                   NetworkObject::kMaxVars);
        GetScene().DestroyNow(made);
        return nullptr;
    }
    // The index runs on across components: with 2 variables on the first and 3 on the second they
    // get 0, 1 and 2, 3, 4. ClientSpawn numbers them the same way, so both sides need matching
    // templates.
    for (size_t i = 0; i < o->vars.size(); ++i) o->vars[i]->index = static_cast<uint8_t>(i);
    for (NetworkComponent* c : o->components) {
        c->registrationClosed = true;
        c->netObject = o;
    }
    o->manager = this;
    o->netId = impl->nextNetId++;
    o->owner = owner;
    o->templateName = templateName;
    o->spawned = true;
    impl->Track(*this, *o);
    o->varStamps.assign(o->vars.size(), 0);
    for (auto& [id, peer] : impl->clients) impl->ViewOf(*o, peer->slot) = {impl->stamp - 1, 0, 0, 0};
    // The hooks run before SendSpawn, so values and positions they set are part of the spawn
    // message.
    for (NetworkComponent* c : o->components) c->OnNetworkSpawn();
    if (!o->spawned) return nullptr;  // a spawn hook despawned it
    if (NetworkTransform* t = o->transform) {
        // Read after the hooks, so the spawn message carries the pose they left. packedVersion
        // gets a value far from any real version, so it does not match until a packed pose is
        // stored with its version.
        t->latest = t->Current();
        t->latestTime = Clock();
        t->version = 1;
        t->packedVersion = ~uint64_t{0};
    }
    for (auto& [id, peer] : impl->clients) impl->SendSpawn(*this, *o, *peer);
    o->dirty.reset();
    return made;
}

void NetworkManager::Despawn(SceneObject* object) {
    if (!object) return;
    NetworkObject* o = object->Get<NetworkObject>();
    if (!o || !o->spawned || o->manager.Get() != this) {
        Log::Error("net: despawn of \"{}\" refused: not a spawned networked object", object->Name());
        return;
    }
    if (mode != Mode::Server) {
        Log::Error("net: despawn refused: only the server despawns");
        return;
    }
    Forget(*o);
    GetScene().Destroy(object);
}

// Ends an object's life in the session without destroying it; the server's Despawn and a client's
// despawn message both come here. spawned is cleared first, so a hook that despawns the same
// object again causes no second round. The mode test keeps a client from sending anything.
void NetworkManager::Forget(NetworkObject& o) {
    if (!o.spawned) return;
    o.spawned = false;
    for (NetworkComponent* c : o.components)
        if (!c->Destroyed()) c->OnNetworkDespawn();
    impl->objects.erase(o.netId);
    if (auto it = impl->players.find(o.owner); it != impl->players.end() && it->second == &o) impl->players.erase(it);
    if (mode == Mode::Server) {
        WireWriter w;
        net::Encode(w, net::Despawn{o.netId});
        for (auto& [id, peer] : impl->clients) {
            impl->SendToPeer(*peer, net::kChannelReliable, w, true);
        }
    }
}

// Both sides only note a change; the next tick sends it. The server records a stamp, because its
// clients may be served at different times, while a client has one receiver and needs only a bit.
// Several changes between two sends therefore cost one entry with the latest value.
void NetworkManager::OnVarChanged(NetworkObject& o, uint8_t index) {
    if (mode == Mode::Server) {
        if (index < o.varStamps.size()) o.varStamps[index] = impl->stamp;
        o.lastStamp = impl->stamp;
    } else {
        o.dirty.set(index);
    }
}

// NetworkComponent::SendRpc has checked that the object is spawned, so o is used without a test.
// For a call that goes over the network, true means it was handed to ENet, not that a remote
// handler ran.
bool NetworkManager::SendRpc(NetworkComponent& from, uint32_t id, bool server, const std::vector<uint8_t>& args) {
    NetworkObject* o = from.GetNetworkObject();
    if (args.size() > net::kMaxRpcArgs) {
        Log::Error("net: remote call {} dropped: {} bytes of arguments (at most {})", id, args.size(), net::kMaxRpcArgs);
        counters.droppedCalls++;
        return false;
    }
    if (server) {
        if (mode == Mode::Server) {
            // The server calling its own server call: run it here when the server owns the object.
            if (o->owner != kServerId) {
                Log::Error("net: server call {} refused: object {} is owned by client {}", id, o->netId, o->owner);
                counters.refusedCalls++;
                return false;
            }
            for (const auto& e : from.Rpcs())
                if (e.id == id && e.server) {
                    WireReader r(args);
                    return e.onServer(kServerId, r);
                }
            return false;
        }
        if (!IsConnected()) {
            Log::Error("net: server call {} dropped: not connected", id);
            counters.droppedCalls++;
            return false;
        }
        // Sent even for an object that is not ours: the server is the judge of that.
        WireWriter w;
        net::Encode(w, MessageKind::ServerRpc, net::RpcFrame{o->netId, id, args});
        impl->SendToServer(*this, net::kChannelReliable, w, true);
        return true;
    }
    if (mode != Mode::Server) {
        Log::Error("net: client call {} dropped: only a listening server sends client calls", id);
        counters.droppedCalls++;
        return false;
    }
    WireWriter w;
    net::Encode(w, MessageKind::ClientRpc, net::RpcFrame{o->netId, id, args});
    // One encoded message serves all clients. The server does not run the call itself, and with no
    // clients the result is still true.
    for (auto& [cid, peer] : impl->clients) {
        impl->SendToPeer(*peer, net::kChannelReliable, w, true);
    }
    return true;
}

// Makes the server's current pose binding for an object. The new epoch marks out poses the owner
// sent before it saw the correction: once epoch 3 becomes 4, poses marked 3 are dropped in
// ServerMessage. The raised version lets the next ticks relay the pose to other clients, while the
// owner gets it reliably.
void NetworkManager::SendCorrection(NetworkObject& o) {
    NetworkTransform* t = o.transform;
    if (!t || mode != Mode::Server) return;
    t->epoch++;
    t->latest = t->Current();
    t->latestTime = Clock();
    t->version++;
    auto it = impl->clients.find(o.owner);
    if (it == impl->clients.end()) return;
    WireWriter w;
    net::Encode(w, net::Correction{o.netId, t->epoch, t->latest});
    impl->SendToPeer(*it->second, net::kChannelReliable, w, true);
}

// ---- service ---------------------------------------------------------------------------------

int NetworkManager::Impl::Intercept(ENetHost* host, ENetEvent*) {
    // ENet calls this for each raw datagram before its own parsing. Returning 0 lets ENet go on
    // with it, and 1 means it has been dealt with, so status requests are answered without a
    // connection.
    NetworkManager* m = servicing;
    if (!m || m->mode != Mode::Server || host != m->impl->host) return 0;
    const std::span<const uint8_t> data(host->receivedData, host->receivedDataLength);
    if (data.size() < 4) return 0;
    uint32_t magic = 0;
    // The first byte is the lowest: 44 33 22 11 in hex reads as 0x11223344, whatever the machine's
    // own byte order.
    for (int i = 0; i < 4; ++i) magic |= static_cast<uint32_t>(data[i]) << (8 * i);
    if (magic != net::kStatusRequestMagic) return 0;  // ENet's own traffic (or garbage ENet drops)
    net::StatusReply info;
    info.players = static_cast<uint16_t>(std::min<size_t>(m->impl->clients.size(), 0xFFFF));
    info.maxPlayers = static_cast<uint16_t>(std::min(m->maxClients, 0xFFFF));
    info.arenaName = m->arenaName;
    info.version = m->protocolVersion;
    const auto reply = m->impl->status.Answer(host->receivedAddress.host, data, m->Clock(), info);
    if (reply.empty()) {
        m->counters.statusDropped++;
        return 1;
    }
    ENetBuffer buffer{const_cast<uint8_t*>(reply.data()), reply.size()};
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    m->counters.statusAnswered++;
    return 1;
}

void NetworkManager::OnCreate() { GetScene().System<BackgroundService>(); }

// One round of network work: finish a name lookup, handle waiting events, run at most one tick,
// then send. A handler called along the way may shut the session down, which destroys the host, so
// impl->host is tested again before each stage.
void NetworkManager::Service() {
    if (mode == Mode::Off) return;
    if (impl->resolving && !impl->FinishLookup(*this)) return;
    if (!impl->host) return;
    // A client that went unserviced for longer than a server waits for a silent peer (the
    // application stopped in the background, say) has been given up by the server: it is lost now,
    // not once ENet's own timeout has run out here as well.
    const auto wall = std::chrono::steady_clock::now();
    // Measured on the steady clock because the session clock stands still in the background. A
    // time left from an earlier session does not count: a client becomes Connected only while
    // events are handled below, after lastServiced was set.
    const auto silent = wall - lastServiced;
    lastServiced = wall;
    if (mode == Mode::Client && clientState == ClientState::Connected &&
        silent > std::chrono::milliseconds(limits.timeoutMaxMs)) {
        impl->ServerGone(*this, "connection to the server lost (not serviced for too long)");
        return;
    }
    NetworkManager* outer = servicing;
    servicing = this;
    ENetEvent ev;
    for (int n = 0; n < kMaxEventsPerService && impl->host; ++n) {
        const int got = enet_host_service(impl->host, &ev, 0);
        if (got <= 0) break;
        if (mode == Mode::Server)
            impl->ServerEvent(*this, ev);
        else
            impl->ClientEvent(*this, ev);
    }
    if (impl->host) {
        const double now = Clock();
        if (mode == Mode::Server) impl->CheckHandshakes(*this, now);
        if (now >= impl->nextTick) {
            const double interval = 1.0 / std::max(1.0f, tickRate);
            // The next tick is normally one interval on, which keeps the average rate, but it may
            // lag at most one interval behind. At 20 ticks a second, a tick due at 10.0 and run at
            // 11.0 gives max(10.05, 10.95) = 10.95, so a long stall is not made up tick by tick.
            impl->nextTick = std::max(impl->nextTick + interval, now - interval);
            if (mode == Mode::Server)
                impl->ServerTick(*this, now);
            else if (IsConnected())
                impl->ClientTick(*this, now);
        }
    }
    if (impl->host) {
        // Sends what the tick just queued instead of leaving it for the next call. ENet's totals
        // are 32-bit and left to the user to reset, so they are moved into the manager's counters
        // each time.
        enet_host_flush(impl->host);
        counters.udpBytesIn += impl->host->totalReceivedData;
        counters.udpBytesOut += impl->host->totalSentData;
        counters.datagramsIn += impl->host->totalReceivedPackets;
        impl->host->totalReceivedData = impl->host->totalSentData = impl->host->totalReceivedPackets = 0;
        impl->host->totalSentPackets = 0;
    }
    servicing = outer;
}


// ---- server ----------------------------------------------------------------------------------

namespace {

// Tells the decoder which type to expect at each index of this object; nullopt marks an index it
// does not have. The object is captured by reference, so the function must not outlive it.
std::function<std::optional<net::VarType>(uint8_t)> SchemaOf(const NetworkObject& o) {
    return [&o](uint8_t i) -> std::optional<net::VarType> {
        if (i < o.Vars().size()) return o.Vars()[i]->Type();
        return std::nullopt;
    };
}

std::vector<net::VarEntry> AllValues(const NetworkObject& o) {
    std::vector<net::VarEntry> entries;
    for (size_t i = 0; i < o.Vars().size(); ++i) entries.push_back({static_cast<uint8_t>(i), o.Vars()[i]->WireValue()});
    return entries;
}

}  // namespace

void NetworkManager::Impl::SendToPeer(Peer& p, uint8_t channel, const WireWriter& w, bool reliable) {
    SendTo(p.enet, channel, w, reliable);
    p.bytesOut += w.Size();
}

void NetworkManager::Impl::SendToServer(NetworkManager&, uint8_t channel, const WireWriter& w, bool reliable) {
    if (!server) return;
    SendTo(server, channel, w, reliable);
    serverBytesOut += w.Size();
}

// Sends one object as it is now to one client and resets that client's view of it. The reset
// matters because slots are reused: the view may still hold stamps and versions from an earlier
// client.
void NetworkManager::Impl::SendSpawn(NetworkManager&, NetworkObject& o, Peer& p) {
    net::Spawn m;
    m.netId = o.netId;
    m.owner = o.owner;
    m.templateName = o.templateName;
    if (o.transform) m.pose = o.transform->latest;
    WireWriter body;
    net::EncodeBlockBody(body, AllValues(o));
    m.values = std::move(body.Data());
    WireWriter w;
    net::Encode(w, m);
    SendToPeer(p, net::kChannelReliable, w, true);
    // Every value went with the spawn; a change later in this tick interval is sent again.
    NetworkObject::View& view = ViewOf(o, p.slot);
    view = {stamp - 1, 0, 0, 0};
    if (o.transform) view.sentPoseVersion = o.transform->version;
}

void NetworkManager::Impl::ServerEvent(NetworkManager& m, ENetEvent& ev) {
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto p = std::make_unique<Peer>();
            p->enet = ev.peer;
            p->connectedAt = m.Clock();
            p->address = AddressText(ev.peer->address);
            p->messages.Reset(m.limits.messagesPerSecond, m.limits.messageBurst, p->connectedAt);
            p->bytes.Reset(m.limits.bytesPerSecond, m.limits.byteBurst, p->connectedAt);
            enet_peer_timeout(ev.peer, 32, m.limits.timeoutMinMs, m.limits.timeoutMaxMs);
            ev.peer->data = p.get();
            // Counted before the new peer joins the list: with a limit of 4, the fifth connection
            // sees 4 others and is refused. Peers already on their way out do not count.
            size_t sameAddress = 0;
            for (const auto& q : peers)
                if (!q->closing && q->enet->address.host == ev.peer->address.host) sameAddress++;
            Peer& added = *p;
            peers.push_back(std::move(p));
            if (sameAddress >= m.limits.duplicatePeers)
                Refuse(m, added, RefuseReason::NotApproved,
                       fmt::format("too many connections from this address (at most {})", m.limits.duplicatePeers));
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            Peer* p = static_cast<Peer*>(ev.peer->data);
            const size_t length = ev.packet->dataLength;
            // Messages still arriving from a refused peer are skipped, but the packet is destroyed
            // in either case because ENet has handed it over.
            if (p && !p->closing) {
                const double now = m.Clock();
                p->bytesIn += length;
                // A message costs one token from one bucket and its length from the other; running
                // short in either ends the connection. The check comes before any decoding.
                if (!p->messages.Take(1, now) || !p->bytes.Take(static_cast<float>(length), now)) {
                    m.counters.rateLimited++;
                    Log::Warn("net: client {} ({}) sends faster than allowed; disconnected", p->id, p->address);
                    Refuse(m, *p, RefuseReason::RateLimited, "too many messages");
                } else {
                    WireReader r(ev.packet->data, length);
                    ServerMessage(m, *p, r);
                }
            }
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            Peer* p = static_cast<Peer*>(ev.peer->data);
            ev.peer->data = nullptr;
            if (!p) break;
            // Copied because erase_if below frees the Peer before the rest of this case needs
            // these values.
            const bool accepted = p->accepted;
            const ClientId id = p->id;
            const size_t slot = p->slot;
            const RefuseReason closedFor = p->closedFor;
            const std::string address = p->address;
            std::erase_if(peers, [p](const std::unique_ptr<Peer>& q) { return q.get() == p; });
            if (!accepted) break;
            // Removed before the objects are despawned: Forget sends to everyone in clients, and
            // the pointer held there now leads to a freed Peer.
            clients.erase(id);
            slots[slot] = false;
            std::vector<NetworkObject*> owned;
            // Collected first because Despawn erases from objects, which would break a loop still
            // running over it.
            for (auto& [netId, ref] : objects)
                if (NetworkObject* o = ref.Get(); o && o->owner == id) owned.push_back(o);
            for (NetworkObject* o : owned) m.Despawn(&o->Object());
            const bool timedOut = ev.data == 0 && closedFor == RefuseReason::None;
            Log::Info("net: client {} ({}) {}", id, address,
                      closedFor != RefuseReason::None ? fmt::format("was dropped: {}", net::ReasonName(closedFor))
                      : ev.data == kLeaving           ? std::string("left")
                      : timedOut                      ? std::string("timed out")
                                                      : std::string("was dropped"));
            if (m.onEvent) {
                NetEvent e;
                e.kind = NetEvent::Kind::ClientDisconnected;
                e.client = id;
                e.timedOut = timedOut;
                e.reason = closedFor;
                // A reason given by this server wins. Otherwise the disconnect data is read as one
                // when it lies in 1..Kicked; kLeaving must stay outside that range, or a client
                // that leaves would be reported with a reason.
                if (e.reason == RefuseReason::None && ev.data >= 1 && ev.data <= static_cast<enet_uint32>(RefuseReason::Kicked))
                    e.reason = static_cast<RefuseReason>(ev.data);
                m.onEvent(e);
            }
            break;
        }
        default: break;
    }
}

// Logs only a peer's first three bad messages but counts them all. The limit itself is still
// tolerated: with malformedLimit 10 the eleventh one closes the connection.
void NetworkManager::Impl::Malformed(NetworkManager& m, Peer& p, const char* what) {
    m.counters.malformed++;
    p.malformed++;
    if (p.malformed <= 3) Log::Warn("net: malformed {} from {} (client {}); dropped", what, p.address, p.id);
    if (p.malformed > m.limits.malformedLimit) Refuse(m, p, RefuseReason::Malformed, "too many malformed messages");
}

// Sends the reason as a message and again as disconnect data, which the client uses if it has not
// read the message. disconnect_later lets the queued message out first. A second call for the same
// peer does nothing, and the cleanup waits for ENet's disconnect event.
void NetworkManager::Impl::Refuse(NetworkManager& m, Peer& p, RefuseReason reason, const std::string& text) {
    if (p.closing) return;
    p.closing = true;
    p.closedFor = reason;
    Log::Info("net: refused {} (client {}): {}: {}", p.address, p.id, net::ReasonName(reason), text);
    WireWriter w;
    net::Encode(w, net::Refuse{reason, m.protocolVersion, text});
    SendToPeer(p, net::kChannelReliable, w, true);
    enet_peer_disconnect_later(p.enet, static_cast<enet_uint32>(reason));
}

// Without this, a connection that never sends a Hello would hold its place in the host. Refuse
// only marks the peer, so the list does not change under the loop.
void NetworkManager::Impl::CheckHandshakes(NetworkManager& m, double now) {
    for (auto& p : peers)
        if (!p->accepted && !p->closing && now - p->connectedAt > m.limits.handshakeSeconds)
            Refuse(m, *p, RefuseReason::HandshakeTimeout, "no handshake");
}

// Decides on a client that has introduced itself; the refusals come before any state is changed.
// After that the order matters: the client is registered, welcomed, given the existing objects,
// and only then gets its player object. Spawn sends that one to everyone in clients, so an earlier
// spawn would reach the newcomer twice.
void NetworkManager::Impl::Accept(NetworkManager& m, Peer& p, const net::Hello& hello) {
    if (hello.version != m.protocolVersion) {
        Refuse(m, p, RefuseReason::VersionMismatch,
               fmt::format("the server speaks protocol version {}, this game version {}", m.protocolVersion,
                           hello.version));
        return;
    }
    if (clients.size() >= static_cast<size_t>(m.maxClients)) {
        Refuse(m, p, RefuseReason::ServerFull, fmt::format("the server is full ({} players)", m.maxClients));
        return;
    }
    const ClientId id = nextClientId;
    if (m.approval) {
        const std::string why = m.approval(id, p.address);
        if (!why.empty()) {
            Refuse(m, p, RefuseReason::NotApproved, why);
            return;
        }
    }
    nextClientId++;
    p.id = id;
    p.accepted = true;
    // Takes the first free slot, so one left by a departed client is used again: {true, false,
    // true} gives slot 1, while {true, true} gives slot 2 and the list grows.
    p.slot = std::find(slots.begin(), slots.end(), false) - slots.begin();
    if (p.slot == slots.size()) slots.push_back(true);
    slots[p.slot] = true;
    clients[id] = &p;
    WireWriter w;
    net::Encode(w, net::Welcome{m.protocolVersion, id, static_cast<uint8_t>(std::clamp(m.tickRate, 1.0f, 255.0f))});
    // Welcome uses the same reliable channel as the spawns below, so the client knows its own id
    // before it receives objects with owners.
    SendToPeer(p, net::kChannelReliable, w, true);
    // Everything spawned so far, with its current values, before anything else.
    for (auto& [netId, ref] : objects)
        if (NetworkObject* o = ref.Get()) SendSpawn(m, *o, p);
    Log::Info("net: client {} joined from {}", id, p.address);
    if (!m.playerTemplate.empty()) m.Spawn(m.playerTemplate, id);
    if (m.onEvent) {
        NetEvent e;
        e.kind = NetEvent::Kind::ClientConnected;
        e.client = id;
        m.onEvent(e);
    }
}

// Handles one message from a client. Input that does not decode counts as malformed and can end
// the connection, whereas a well-formed message about an unknown or foreign object is only counted
// and dropped.
void NetworkManager::Impl::ServerMessage(NetworkManager& m, Peer& p, WireReader& r) {
    const auto kind = net::ReadKind(r);
    if (!kind) {
        Malformed(m, p, "message kind");
        return;
    }
    if (!p.accepted) {
        const auto hello = *kind == MessageKind::Hello ? net::DecodeHello(r) : std::nullopt;
        if (!hello || hello->magic != net::kMagic) {
            Malformed(m, p, "handshake");
            Refuse(m, p, RefuseReason::Malformed, "not a Bronya client");
            return;
        }
        Accept(m, p, *hello);
        return;
    }
    switch (*kind) {
        case MessageKind::VarBatch: {
            const bool ok = net::DecodeVarBatch(r, [&](uint32_t netId, WireReader& body) {
                NetworkObject* o = m.FindNetworkObject(netId);
                // A client may write to an object just before it learns of its despawn, so an
                // unknown id is not treated as a malformed message.
                if (!o) {
                    m.counters.unknownObject++;
                    return true;
                }
                if (o->owner != p.id) {
                    m.counters.refusedWrites++;
                    Log::Error("net: client {} wrote variables of object {}, which it does not own; refused", p.id, netId);
                    return true;
                }
                std::vector<net::VarEntry> entries;
                if (!net::DecodeBlockBody(body, SchemaOf(*o), entries)) return false;
                // The entries are checked before one is applied: a block that names an owner
                // variable and a server variable changes neither.
                for (const net::VarEntry& e : entries)
                    if (o->vars[e.index]->Writer() != NetWrite::Owner) {
                        m.counters.refusedWrites++;
                        Log::Error("net: client {} wrote \"{}\" of object {}, which only the server writes; refused", p.id,
                                   o->vars[e.index]->Name(), netId);
                        return true;
                    }
                for (const net::VarEntry& e : entries) {
                    o->vars[e.index]->ApplyWire(e.value, true);
                    // Stamps the value so that a later tick passes it to the other clients;
                    // ServerTick leaves it out for the owner who sent it.
                    m.OnVarChanged(*o, e.index);
                }
                return true;
            });
            if (!ok) Malformed(m, p, "variable batch");
            return;
        }
        case MessageKind::ServerRpc: {
            const auto frame = net::DecodeRpc(r);
            if (!frame) {
                Malformed(m, p, "server call");
                return;
            }
            NetworkObject* o = m.FindNetworkObject(frame->netId);
            if (!o) {
                m.counters.unknownObject++;
                return;
            }
            if (o->owner != p.id) {
                m.counters.refusedCalls++;
                Log::Error("net: server call {} on object {} from client {} refused: the object belongs to {}",
                           frame->rpcId, frame->netId, p.id, o->owner == kServerId ? "the server" : fmt::format("client {}", o->owner));
                return;
            }
            for (NetworkComponent* c : o->components)
                for (const auto& e : c->Rpcs())
                    if (e.id == frame->rpcId && e.server) {
                        WireReader args(frame->args);
                        // The handler answers false when the arguments do not decode completely,
                        // and then has not run the call. The return follows at once, because the
                        // call may have despawned the object whose components are being walked.
                        if (!e.onServer(p.id, args)) Malformed(m, p, "server call arguments");
                        return;
                    }
            Malformed(m, p, "server call id");
            return;
        }
        case MessageKind::OwnerTransforms: {
            std::vector<net::PoseEntry> entries;
            if (!net::DecodeTransforms(r, *kind, entries)) {
                Malformed(m, p, "owner transforms");
                return;
            }
            const double now = m.Clock();
            for (const net::PoseEntry& e : entries) {
                NetworkObject* o = m.FindNetworkObject(e.netId);
                if (!o) {
                    m.counters.unknownObject++;
                    continue;
                }
                NetworkTransform* t = o->transform;
                if (!t || t->IsServerAuthoritative() || o->owner != p.id) {
                    m.counters.refusedPoses++;
                    Log::WarnOnce("net-pose-not-owner", "net: client {} sent a pose for object {}, which it does not move; refused",
                                  p.id, e.netId);
                    continue;
                }
                // Poses sent before the owner took in the last correction carry the old epoch;
                // using them would undo the correction.
                if (e.epoch != t->epoch) {
                    m.counters.stalePoses++;
                    continue;
                }
                // The check sees the last accepted pose, the new one and the seconds between them.
                // On refusal Adopt comes first, because SendCorrection reads the transform's
                // current pose and sends that.
                if (t->poseCheck && !t->poseCheck(t->latest, e.pose, static_cast<float>(now - t->latestTime))) {
                    m.counters.refusedPoses++;
                    t->Adopt(t->latest);
                    m.SendCorrection(*o);
                    continue;
                }
                t->latest = e.pose;
                t->latestTime = now;
                t->version++;
                t->Adopt(e.pose);
            }
            return;
        }
        default: Malformed(m, p, "message a client may not send"); return;
    }
}

// Samples the poses the server controls, then builds each client's messages from what that client
// has not had yet. A variable changed at stamp 5 is sent to a client whose view stands at 4, the
// view moves to 5, and the stamp becomes 6 at the end. A client not yet due keeps 4 and gets the
// latest value later.
void NetworkManager::Impl::ServerTick(NetworkManager& m, double now) {
    const double tick = 1.0 / std::max(1.0f, m.tickRate);
    for (auto& [netId, ref] : objects) {
        NetworkObject* o = ref.Get();
        if (!o) continue;
        if (NetworkTransform* t = o->transform; t && t->HasAuthority() && now >= t->nextSend) {
            // Half a tick is taken off so that small timing differences do not push a send to the
            // following tick. With 20 ticks and 10 sends a second, the next send is allowed after
            // 0.075 s, so the tick at 0.1 s qualifies and the one at 0.05 s does not.
            t->nextSend = now + 1.0 / std::max(1.0f, t->sendRate) - tick / 2;
            const NetPose current = t->Current();
            NetPose::Packed packed;
            current.PackInto(packed);
            // Compared in packed form, so a movement that leaves the packed pose unchanged sends
            // nothing.
            if (packed != t->LatestPacked()) {
                t->latest = current;
                t->latestTime = now;
                t->version++;
                t->latestPacked = packed;
                t->packedVersion = t->version;
            }
        }
    }
    WireWriter w;
    for (auto& [clientId, peerPtr] : clients) {
        // Plain names: the send lambda below cannot capture structured bindings everywhere.
        const ClientId cid = clientId;
        Peer* const peer = peerPtr;
        if (peer->closing) continue;
        const NetworkObject* me = m.PlayerObject(cid);
        const Vec3 at = me ? me->Object().GetTransform().Position() : Vec3(0);
        batch.Clear();
        relayed.clear();
        auto sendVars = [&] {
            if (batch.Count() == 0) return;
            w.Clear();
            batch.Finish(w);
            SendToPeer(*peer, net::kChannelReliable, w, true);
            batch.Clear();
        };
        for (auto& [netId, ref] : objects) {
            NetworkObject* o = ref.Get();
            if (!o) continue;
            NetworkObject::View& v = ViewOf(*o, peer->slot);
            NetworkTransform* t = o->transform;
            const bool relayPose = t && (t->IsServerAuthoritative() || o->owner != cid);
            const bool poseWanted = relayPose && (t->version > v.sentPoseVersion || v.poseRepeats > 0);
            // lastStamp is the object's newest variable change, which spares the walk over its
            // variables when this client has them all.
            const bool varsWanted = o->lastStamp > v.sentStamp;
            if (!poseWanted && !varsWanted) continue;
            if (now < v.nextDue) continue;
            float rate = m.tickRate;
            if (me && t && o != me && o->owner != cid) {
                const float d = math::Distance(at, t->latest.position);
                // The first band that reaches far enough decides, so nearer bands must come first.
                // With bands up to 20 and 60 units, an object at distance 35 takes the second
                // band's rate, capped at the tick rate.
                for (const InterestBand& band : m.interest)
                    if (d <= band.maxDistance) {
                        rate = std::min(rate, band.rate);
                        break;
                    }
            }
            // One due time serves variables and pose alike, so distance slows down both.
            v.nextDue = now + 1.0 / std::max(0.1f, rate) - tick / 2;
            if (varsWanted) {
                // The owner's own variables are never sent back to it.
                const bool toOwner = o->owner == cid;
                batch.BeginBlock(o->netId);
                for (size_t i = 0; i < o->vars.size(); ++i)
                    if (o->varStamps[i] > v.sentStamp && !(toOwner && o->vars[i]->Writer() == NetWrite::Owner))
                        batch.Entry(static_cast<uint8_t>(i), o->vars[i]->WireValue());
                v.sentStamp = stamp;
                batch.EndBlock();
                if (batch.Count() >= 256) sendVars();
            }
            if (poseWanted) {
                // Poses travel unreliably, so a new one is followed by two repeats: an object that
                // comes to rest has its last pose sent three times in all.
                if (t->version > v.sentPoseVersion) {
                    v.sentPoseVersion = t->version;
                    v.poseRepeats = 2;
                } else {
                    v.poseRepeats--;
                }
                relayed.push_back({o->netId, t->LatestPacked()});
            }
        }
        sendVars();
        // As an example, 150 poses go out as packets of 64, 64 and 22.
        for (size_t i = 0; i < relayed.size(); i += kPosesPerPacket) {
            w.Clear();
            net::EncodePackedTransforms(w, std::span(relayed).subspan(i, std::min(kPosesPerPacket, relayed.size() - i)));
            SendToPeer(*peer, net::kChannelTransform, w, false);
        }
    }
    stamp++;
}

// ---- client ----------------------------------------------------------------------------------

void NetworkManager::Impl::ClientEvent(NetworkManager& m, ENetEvent& ev) {
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            WireWriter w;
            net::Encode(w, net::Hello{net::kMagic, m.protocolVersion});
            SendToServer(m, net::kChannelReliable, w, true);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            serverBytesIn += ev.packet->dataLength;
            WireReader r(ev.packet->data, ev.packet->dataLength);
            ClientMessage(m, r);
            enet_packet_destroy(ev.packet);
            break;
        }
        // The most exact cause wins: a Refuse message already read, then a reason code in the
        // disconnect data, then a plain text that depends on whether the client had been
        // connected.
        case ENET_EVENT_TYPE_DISCONNECT: {
            const bool wasConnected = m.clientState == ClientState::Connected;
            if (m.refusal == RefuseReason::None && ev.data >= 1 && ev.data <= static_cast<enet_uint32>(RefuseReason::Kicked))
                m.refusal = static_cast<RefuseReason>(ev.data);
            if (m.refusalText.empty())
                m.refusalText = m.refusal != RefuseReason::None ? net::ReasonName(m.refusal)
                                : wasConnected                  ? "connection to the server lost"
                                                                : "the server does not answer";
            server = nullptr;
            ServerGone(m, m.refusalText, ev.data == 0);
            break;
        }
        default: break;
    }
}

// The event is filled in before Shutdown and raised after it, so a handler finds the manager Off
// and may start again. The final state is set in between, because Shutdown itself would leave a
// connected client Idle.
void NetworkManager::Impl::ServerGone(NetworkManager& m, const std::string& why, bool timedOut) {
    const bool refused = m.clientState == ClientState::Refused;
    if (m.refusalText.empty()) m.refusalText = why;
    NetEvent e;
    e.kind = NetEvent::Kind::Disconnected;
    e.client = m.localId;
    e.reason = m.refusal;
    e.timedOut = timedOut;
    e.text = m.refusalText;
    Log::Info("net: disconnected from the server: {}", m.refusalText);
    m.Shutdown(false);
    m.clientState = refused ? ClientState::Refused : ClientState::Lost;
    if (m.onEvent) m.onEvent(e);
}

// Builds the local copy of a server object from this game's own template. The variable block is
// decoded against the fresh instance and must hold as many entries as the template has variables
// before anything is applied. On a mismatch the instance is destroyed, and later messages for that
// id count as unknown.
void NetworkManager::Impl::ClientSpawn(NetworkManager& m, const net::Spawn& s) {
    if (m.FindNetworkObject(s.netId)) {
        m.counters.malformed++;
        return;
    }
    Scene& scene = m.GetScene();
    SceneObject* made = scene.GetTemplates().Instantiate(s.templateName, scene);
    if (!made) {
        Log::Error("net: the server spawned \"{}\", which this game has no template for", s.templateName);
        m.counters.unknownObject++;
        return;
    }
    NetworkObject* o = made->Get<NetworkObject>();
    std::vector<net::VarEntry> entries;
    bool ok = o && Prepare(*o, o->components, o->vars, o->transform);
    if (ok) {
        WireReader body(s.values);
        ok = net::DecodeBlockBody(body, SchemaOf(*o), entries) && entries.size() == o->vars.size();
    }
    if (!ok) {
        Log::Error("net: the server's \"{}\" does not match this game's template; not spawned", s.templateName);
        m.counters.malformed++;
        scene.DestroyNow(made);
        return;
    }
    for (size_t i = 0; i < o->vars.size(); ++i) o->vars[i]->index = static_cast<uint8_t>(i);
    for (NetworkComponent* c : o->components) {
        c->registrationClosed = true;
        c->netObject = o;
    }
    o->manager = &m;
    o->netId = s.netId;
    o->owner = s.owner;
    o->templateName = s.templateName;
    o->spawned = true;
    // Values and pose are in place before the object is tracked and its hooks run, so
    // OnNetworkSpawn already sees the server's state.
    for (const net::VarEntry& e : entries) o->vars[e.index]->ApplyWire(e.value, false);
    if (s.pose) {
        made->GetTransform().SetPositionAndRotation(s.pose->position, s.pose->rotation);
        if (o->transform && !o->transform->HasAuthority()) o->transform->Receive(*s.pose, m.Clock());
    }
    Track(m, *o);
    for (NetworkComponent* c : o->components) c->OnNetworkSpawn();
}

// Handles one message from the server. Unlike the server's handler it does not disconnect over bad
// input; it counts the message and goes on.
void NetworkManager::Impl::ClientMessage(NetworkManager& m, WireReader& r) {
    const auto kind = net::ReadKind(r);
    if (!kind) {
        m.counters.malformed++;
        return;
    }
    switch (*kind) {
        case MessageKind::Welcome: {
            const auto welcome = net::DecodeWelcome(r);
            if (!welcome || m.clientState != ClientState::Connecting) {
                m.counters.malformed++;
                return;
            }
            m.localId = welcome->clientId;
            m.clientState = ClientState::Connected;
            Log::Info("net: connected as client {}", m.localId);
            if (m.onEvent) {
                NetEvent e;
                e.kind = NetEvent::Kind::Connected;
                e.client = m.localId;
                m.onEvent(e);
            }
            return;
        }
        case MessageKind::Refuse: {
            const auto refuse = net::DecodeRefuse(r);
            if (!refuse) {
                m.counters.malformed++;
                return;
            }
            m.refusal = refuse->reason;
            m.refusalText = refuse->text.empty() ? net::ReasonName(refuse->reason) : refuse->text;
            // ServerGone keeps this state through the disconnect that follows, so the client ends
            // as Refused and not Lost. The game gets two events, Refused here and Disconnected
            // later.
            m.clientState = ClientState::Refused;
            Log::Warn("net: the server refused the connection: {}", m.refusalText);
            if (m.onEvent) {
                NetEvent e;
                e.kind = NetEvent::Kind::Refused;
                e.reason = m.refusal;
                e.text = m.refusalText;
                m.onEvent(e);
            }
            return;
        }
        case MessageKind::Spawn: {
            const auto spawn = net::DecodeSpawn(r);
            if (!spawn) {
                m.counters.malformed++;
                return;
            }
            ClientSpawn(m, *spawn);
            return;
        }
        case MessageKind::Despawn: {
            const auto despawn = net::DecodeDespawn(r);
            if (!despawn) {
                m.counters.malformed++;
                return;
            }
            if (NetworkObject* o = m.FindNetworkObject(despawn->netId)) {
                m.Forget(*o);
                m.GetScene().Destroy(&o->Object());
            } else {
                m.counters.unknownObject++;
            }
            return;
        }
        case MessageKind::VarBatch: {
            const bool ok = net::DecodeVarBatch(r, [&](uint32_t netId, WireReader& body) {
                NetworkObject* o = m.FindNetworkObject(netId);
                if (!o) {
                    m.counters.unknownObject++;
                    return true;
                }
                std::vector<net::VarEntry> entries;
                if (!net::DecodeBlockBody(body, SchemaOf(*o), entries)) return false;
                // Owner and writer are not checked here: ServerTick has already left out the
                // variables this client writes itself.
                for (const net::VarEntry& e : entries) o->vars[e.index]->ApplyWire(e.value, true);
                return true;
            });
            if (!ok) m.counters.malformed++;
            return;
        }
        case MessageKind::ClientRpc: {
            const auto frame = net::DecodeRpc(r);
            if (!frame) {
                m.counters.malformed++;
                return;
            }
            NetworkObject* o = m.FindNetworkObject(frame->netId);
            if (!o) {
                m.counters.unknownObject++;
                return;
            }
            for (NetworkComponent* c : o->components)
                for (const auto& e : c->Rpcs())
                    if (e.id == frame->rpcId && !e.server) {
                        WireReader args(frame->args);
                        if (!e.onClient(args)) m.counters.malformed++;
                        return;
                    }
            m.counters.malformed++;
            return;
        }
        case MessageKind::Transforms: {
            std::vector<net::PoseEntry> entries;
            if (!net::DecodeTransforms(r, *kind, entries)) {
                m.counters.malformed++;
                return;
            }
            const double now = m.Clock();
            for (const net::PoseEntry& e : entries) {
                NetworkObject* o = m.FindNetworkObject(e.netId);
                if (!o || !o->transform) {
                    m.counters.unknownObject++;
                    continue;
                }
                // A pose for an object this client moves itself would pull it back to an older
                // place, so it is ignored.
                if (!o->transform->HasAuthority()) o->transform->Receive(e.pose, now);
            }
            return;
        }
        case MessageKind::Correction: {
            const auto c = net::DecodeCorrection(r);
            if (!c) {
                m.counters.malformed++;
                return;
            }
            NetworkObject* o = m.FindNetworkObject(c->netId);
            if (!o || !o->transform) {
                m.counters.unknownObject++;
                return;
            }
            NetworkTransform* t = o->transform;
            // With the new epoch the server accepts this client's poses again. lastSent and
            // repeats are set as if the corrected pose had been sent, so it is not echoed back
            // unless the object moves on.
            if (t->HasAuthority()) {
                t->epoch = c->epoch;
                t->Adopt(c->pose);
                t->lastSent = c->pose;
                t->sentOnce = true;
                t->repeats = 0;
                if (t->onCorrected) t->onCorrected(c->pose);
            } else {
                t->buffer.clear();
                t->Receive(c->pose, m.Clock());
            }
            return;
        }
        default: m.counters.malformed++; return;
    }
}

// Sends the changes this client may make: variables with owner write access on its own objects,
// and poses of those it moves. Variables go reliably in one message, poses unreliably in packets,
// as in ServerTick.
void NetworkManager::Impl::ClientTick(NetworkManager& m, double now) {
    const double tick = 1.0 / std::max(1.0f, m.tickRate);
    batch.Clear();
    poses.clear();
    for (auto& [netId, ref] : objects) {
        NetworkObject* o = ref.Get();
        if (!o) continue;
        if (o->owner != m.localId) {
            // Changes noted on objects of other owners are thrown away; the server would refuse
            // them.
            o->dirty.reset();
            continue;
        }
        if (o->dirty.any()) {
            batch.BeginBlock(o->netId);
            for (size_t i = 0; i < o->vars.size(); ++i)
                if (o->dirty.test(i) && o->vars[i]->Writer() == NetWrite::Owner)
                    batch.Entry(static_cast<uint8_t>(i), o->vars[i]->WireValue());
            o->dirty.reset();
            batch.EndBlock();
        }
        NetworkTransform* t = o->transform;
        if (t && !t->IsServerAuthoritative() && now >= t->nextSend) {
            t->nextSend = now + 1.0 / std::max(1.0f, t->sendRate) - tick / 2;
            const NetPose current = t->Current();
            // Compared at wire precision, and sentOnce forces the first pose out even if it equals
            // the initial lastSent. As on the server, two repeats follow the last change to make
            // up for lost packets.
            if (!t->sentOnce || !current.SameOnWire(t->lastSent)) {
                t->lastSent = current;
                t->sentOnce = true;
                t->repeats = 2;
                poses.push_back({o->netId, t->epoch, current});
            } else if (t->repeats > 0) {
                t->repeats--;
                poses.push_back({o->netId, t->epoch, current});
            }
        }
    }
    WireWriter w;
    if (batch.Count() > 0) {
        batch.Finish(w);
        SendToServer(m, net::kChannelReliable, w, true);
    }
    for (size_t i = 0; i < poses.size(); i += kPosesPerPacket) {
        w.Clear();
        net::EncodeTransforms(w, MessageKind::OwnerTransforms,
                              std::span(poses).subspan(i, std::min(kPosesPerPacket, poses.size() - i)));
        SendToServer(m, net::kChannelTransform, w, false);
    }
}

}  // namespace eng
