#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetPose.h"
#include "engine/net/NetTypes.h"

namespace eng {

class NetworkComponent;
class NetworkManager;
class NetVarBase;
class NetworkTransform;

// Marks the root of a networked object. The NetworkManager spawns such objects from named
// templates (Templates) on the server and on every client, gives them a network object id
// (1, 2, …, unique within a server's life) and an owner, and despawns them. The networked
// components of the object (this object and its children, depth first, as the template builds
// them) are found at spawn; their variables get flat indices in that order.
class NetworkObject : public Component {
public:
    static constexpr size_t kMaxVars = 255;

    uint32_t NetworkObjectId() const { return netId; }
    ClientId OwnerClientId() const { return owner; }
    const std::string& TemplateName() const { return templateName; }
    bool IsSpawned() const { return spawned; }
    bool IsServer() const;
    bool IsClient() const;
    bool IsOwner() const;
    NetworkManager* Manager() const { return manager.Get(); }

    const std::vector<NetworkComponent*>& NetComponents() const { return components; }
    const std::vector<NetVarBase*>& Vars() const { return vars; }
    NetworkTransform* GetNetTransform() const { return transform; }

    void OnDestroy() override;

private:
    friend class NetworkManager;
    friend class NetVarBase;
    friend class NetworkComponent;
    friend class NetworkTransform;

    // Per client (by its slot), on the server: what that client was last sent.
    struct View {
        uint32_t sentStamp = 0;  // variables changed after this stamp are due to it
        int poseRepeats = 0;
        uint64_t sentPoseVersion = 0;
        double nextDue = 0;
    };

    Ref<NetworkManager> manager;
    uint32_t netId = 0;
    ClientId owner = kServerId;
    std::string templateName;
    bool spawned = false;
    std::vector<NetworkComponent*> components;
    std::vector<NetVarBase*> vars;
    NetworkTransform* transform = nullptr;
    std::bitset<kMaxVars + 1> dirty;  // client: owner variables written here, to be sent
    // Server: the change stamp of each variable and the newest of them (see ServerTick).
    std::vector<uint32_t> varStamps;
    uint32_t lastStamp = 0;
    std::vector<View> views;
};

}  // namespace eng
