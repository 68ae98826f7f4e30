/*
 * Decides whether this peer may write a replicated variable and reports changes to the network
 * manager. Until the object has spawned, every write is allowed and no change is reported.
 */
#include "engine/net/NetVar.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkComponent.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"

namespace eng {

bool NetVarBase::CanWrite() const {
    if (!component || !component->registrationClosed || !component->IsSpawned()) return true;
    return writer == NetWrite::Server ? component->IsServer() : component->IsOwner();
}

bool NetVarBase::BeginWrite() {
    if (CanWrite()) return true;
    Log::Error("net: write to \"{}\" on object {} refused: it is written by the {}", name,
               component->NetworkObjectId(), writer == NetWrite::Server ? "server" : "owner");
    return false;
}

void NetVarBase::MarkChanged() {
    // Changes made before the spawn need no report, as the spawn message carries every variable.
    if (!component || !component->registrationClosed || !component->IsSpawned()) return;
    NetworkObject* object = component->GetNetworkObject();
    if (NetworkManager* m = object->Manager()) m->OnVarChanged(*object, index);
}

}  // namespace eng
