/*
 * Answers role questions through the manager; each answer is false unless the object is spawned
 * and its manager still exists.
 */
#include "engine/net/NetworkObject.h"

#include "engine/net/NetworkManager.h"

namespace eng {

bool NetworkObject::IsServer() const {
    const NetworkManager* m = manager.Get();
    return spawned && m && m->IsServer();
}

bool NetworkObject::IsClient() const {
    const NetworkManager* m = manager.Get();
    return spawned && m && m->IsClient();
}

bool NetworkObject::IsOwner() const {
    const NetworkManager* m = manager.Get();
    // A client that is not connected owns nothing, even when the ids match.
    return spawned && m && m->LocalClientId() == owner && (m->IsServer() || m->IsConnected());
}

void NetworkObject::OnDestroy() {
    if (NetworkManager* m = manager.Get(); m && spawned) m->Forget(*this);
}

}  // namespace eng
