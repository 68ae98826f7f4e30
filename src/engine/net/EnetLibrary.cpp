/*
 * Counts ENet's users so that the library starts with the first and stops with the last.
 */
#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>

#include "engine/core/Log.h"

namespace eng::net {
namespace {
int users = 0;  // main thread only
}

bool AcquireEnet() {
    if (users == 0 && enet_initialize() != 0) {
        Log::Error("net: ENet could not be initialised");
        return false;
    }
    users++;
    return true;
}

void ReleaseEnet() {
    // A failed AcquireEnet adds no user, so it must not be paired with a release.
    if (users > 0 && --users == 0) enet_deinitialize();
}

}  // namespace eng::net
