#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/NetPose.h"
#include "engine/net/NetTypes.h"

namespace eng {

class NetworkObject;
class NetworkComponent;
class SceneObject;

// Connection quality of one peer, as ENet measures it.
struct PeerStats {
    float roundTripMs = 0;
    float packetLoss = 0;  // 0..1, ENet's running mean
    uint64_t bytesSent = 0;      // our messages, without ENet's headers
    uint64_t bytesReceived = 0;
};

// What the manager dropped or refused, for logs, tests and the server's status line.
struct NetCounters {
    uint64_t malformed = 0;         // messages that failed to decode
    uint64_t unknownObject = 0;     // messages naming an object this peer does not have
    uint64_t refusedCalls = 0;      // server calls from a client that does not own the object
    uint64_t refusedWrites = 0;     // variable writes from a client that may not write them
    uint64_t refusedPoses = 0;      // owner poses that failed poseCheck (a correction was sent)
    uint64_t stalePoses = 0;        // owner poses sent before the owner adopted a correction
    uint64_t droppedCalls = 0;      // calls made while not listening or connected
    uint64_t rateLimited = 0;       // clients dropped for flooding
    uint64_t statusAnswered = 0;
    uint64_t statusDropped = 0;     // status queries over the rate limit or malformed
    uint64_t datagramsIn = 0;       // UDP datagrams on the socket (ENet's count)
    uint64_t udpBytesIn = 0;        // UDP payload bytes, ENet headers included
    uint64_t udpBytesOut = 0;
};

// Replicated state of an object far from a client's own player object is sent less often.
struct InterestBand {
    float maxDistance;  // metres from that client's player object
    float rate;         // updates per second
};

// The network session: a server that accepts clients, or a client of one server, on ENet over
// UDP (IPv4). A component on an object that should survive scene reloads (SetKeepOnReload).
// Everything runs in Service(), once per frame on the main thread (the manager's Update does it,
// early in the frame); there are no threads.
//
// Server: every accepted client gets the id after the last one (1, 2, …), receives every object
// spawned so far with its current values before anything else, then one instance of
// `playerTemplate` (when set) owned by it is spawned for everyone; on disconnect its objects are
// despawned. Client: connects, passes the handshake (protocol magic and version; a refusal comes
// with a reason), then mirrors the server's objects.
class NetworkManager : public Component {
public:
    NetworkManager();
    ~NetworkManager() override;

    enum class Mode { Off, Server, Client };
    enum class ClientState { Idle, Connecting, Connected, Refused, Lost };

    // Configuration (before starting).
    std::string playerTemplate;  // a name in the scene's Templates; empty spawns nothing
    // Connection approval is off by default: every client passing the handshake is accepted.
    // When set, a non-empty answer refuses the client with that text.
    std::function<std::string(ClientId client, const std::string& address)> approval;
    float tickRate = 20;  // sends per second of variables and relayed poses
    std::vector<InterestBand> interest = {{30, 20}, {60, 10}, {1e9f, 5}};
    NetLimits limits;
    std::string arenaName = "Bronya";  // in status replies
    // The protocol version this peer speaks (a test may pretend to be another build).
    uint16_t protocolVersion = net::kProtocolVersion;

    // Listens on `bind` ("0.0.0.0" for every interface) and `port` (0 picks a free one, see
    // Port()). False with LastError() when the address is bad or taken.
    bool StartServer(const std::string& bind, uint16_t port, int maxClients);
    // Starts connecting; the outcome arrives as an event (Connected, Refused or Disconnected). A
    // host name other than a dotted address is looked up off the frame first, Connecting all the
    // while; one that is not found ends as Lost with LastError().
    bool StartClient(const std::string& host, uint16_t port);
    // Ends the session and despawns every networked object here. With `flush`, queued messages
    // and a disconnect reach the peers first (waiting at most a quarter of a second); without,
    // the peers are told at once and nothing else is sent.
    void Shutdown(bool flush = true);

    Mode GetMode() const { return mode; }
    bool IsServer() const { return mode == Mode::Server; }
    bool IsClient() const { return mode == Mode::Client; }
    bool IsListening() const { return mode == Mode::Server; }
    bool IsConnected() const { return mode == Mode::Client && clientState == ClientState::Connected; }
    ClientState GetClientState() const { return clientState; }
    // The last refusal or loss on a client, as the server gave it.
    net::RefuseReason RefusalReason() const { return refusal; }
    const std::string& RefusalText() const { return refusalText; }
    const std::string& LastError() const { return lastError; }
    // Client: the last attempt ended because the server's host name was not found.
    bool AddressNotFound() const { return addressNotFound; }
    // 0 on the server, this client's id once connected.
    ClientId LocalClientId() const { return localId; }
    uint16_t Port() const { return port; }
    int MaxClients() const { return maxClients; }
    std::vector<ClientId> ConnectedClients() const;
    // Server: a connected client; client: kServerId for the server.
    std::optional<PeerStats> Stats(ClientId peer) const;
    const NetCounters& Counters() const { return counters; }

    std::function<void(const NetEvent&)> onEvent;

    // Server: spawns an instance of a named template for everyone, owned by `owner`. Null (with
    // an error) when not listening, the name is unknown or its root has no NetworkObject.
    SceneObject* Spawn(const std::string& templateName, ClientId owner = kServerId);
    // Server: despawns for everyone and destroys it here.
    void Despawn(SceneObject* object);
    NetworkObject* FindNetworkObject(uint32_t netId) const;
    // The player object spawned for a client (server, or a client for any player), or null.
    NetworkObject* PlayerObject(ClientId client) const;
    std::vector<NetworkObject*> SpawnedObjects() const;

    // Receives and dispatches everything waiting, runs due ticks, flushes.
    void Service();
    // Seconds on the manager's clock (the scene's unscaled time, kept monotonic across reloads).
    double Clock() const;

    int ExecutionOrder() const override { return -1000; }
    // Also makes sure the session is serviced while the application is in the background.
    void OnCreate() override;
    void Update() override { Service(); }
    void OnDestroy() override;

private:
    friend class NetworkComponent;
    friend class NetVarBase;
    friend class NetworkObject;
    friend class NetworkTransform;
    struct Impl;
    struct Peer;

    // Called by the net components.
    bool SendRpc(NetworkComponent& from, uint32_t id, bool server, const std::vector<uint8_t>& args);
    void OnVarChanged(NetworkObject& object, uint8_t index);
    void SendCorrection(NetworkObject& object);
    void Forget(NetworkObject& object);

    std::unique_ptr<Impl> impl;
    Mode mode = Mode::Off;
    ClientState clientState = ClientState::Idle;
    net::RefuseReason refusal = net::RefuseReason::None;
    std::string refusalText;
    std::string lastError;
    bool addressNotFound = false;
    ClientId localId = kServerId;
    uint16_t port = 0;
    int maxClients = 0;
    NetCounters counters;
    std::chrono::steady_clock::time_point lastServiced;  // the last Service, on the wall clock
    mutable double clockBase = 0;
    mutable double clockLastRaw = 0;
};

}  // namespace eng
