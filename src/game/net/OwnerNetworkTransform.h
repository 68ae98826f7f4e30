#pragma once

#include "engine/net/NetworkTransform.h"

namespace game {

// The networked tank's transform: the owner moves the tank and its pose goes to the server and
// the other clients. The server checks each pose (NetTankController sets poseCheck).
class OwnerNetworkTransform : public eng::NetworkTransform {
public:
    bool IsServerAuthoritative() const override { return false; }
};

}  // namespace game
