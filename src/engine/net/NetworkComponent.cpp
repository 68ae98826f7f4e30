/*
 * Answers a component's questions about its session by forwarding them to the NetworkObject it
 * belongs to, and collects the variables and remote calls that NetworkManager reads through Vars()
 * and Rpcs(). Without such an object the queries fall back to null, false, kServerId or 0.
 */
#include "engine/net/NetworkComponent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"

namespace eng {

NetworkObject* NetworkComponent::GetNetworkObject() const {
    if (NetworkObject* o = netObject.Get()) return o;
    // Until a spawn has filled netObject, the hierarchy is searched on every call.
    return GetInParent<NetworkObject>();
}

NetworkManager* NetworkComponent::Manager() const {
    NetworkObject* o = GetNetworkObject();
    return o ? o->Manager() : nullptr;
}

bool NetworkComponent::IsSpawned() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsSpawned();
}

bool NetworkComponent::IsServer() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsServer();
}

bool NetworkComponent::IsClient() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsClient();
}

bool NetworkComponent::IsOwner() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsOwner();
}

ClientId NetworkComponent::OwnerClientId() const {
    NetworkObject* o = GetNetworkObject();
    return o ? o->OwnerClientId() : kServerId;
}

uint32_t NetworkComponent::NetworkObjectId() const {
    NetworkObject* o = GetNetworkObject();
    return o ? o->NetworkObjectId() : 0;
}

void NetworkComponent::RegisterVar(NetVarBase& var) {
    if (registrationClosed) {
        Log::Error("net: variable \"{}\" registered after its object spawned; it is not replicated", var.Name());
        return;
    }
    var.component = this;
    // Only the pointer is kept, so the variable must live as long as this component.
    vars.push_back(&var);
}

void NetworkComponent::AddRpc(RpcEntry entry) {
    for (const RpcEntry& e : rpcs)
        if (e.id == entry.id) {
            Log::Error("net: remote call id {} registered twice on one component", entry.id);
            return;
        }
    rpcs.push_back(std::move(entry));
}

bool NetworkComponent::SendRpc(uint32_t id, bool server, const WireWriter& args) {
    NetworkManager* m = Manager();
    // IsSpawned() also proves that a network object exists, which the manager's SendRpc uses
    // without a test of its own.
    if (!m || !IsSpawned()) {
        Log::Error("net: remote call {} dropped: the object is not spawned on a running session", id);
        return false;
    }
    return m->SendRpc(*this, id, server, args.Data());
}

}  // namespace eng
