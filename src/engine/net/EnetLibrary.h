#pragma once

namespace eng::net {

// ENet's process-wide initialisation, counted: the first user initialises it, the last one to
// release it deinitialises it. False when ENet could not start.
bool AcquireEnet();
void ReleaseEnet();

}  // namespace eng::net
