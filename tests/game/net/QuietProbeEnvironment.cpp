#include <gtest/gtest.h>

#include "game/net/ServerProbe.h"

namespace {

// The hangar asks its configured server (127.0.0.1:7777 by default) for its status. Tests talk
// only to servers of their own on ephemeral ports: the hangar's probe stays off for every screen
// a test boots, and the tests of the server line turn it on with a test server's address.
class QuietProbeEnvironment : public testing::Environment {
public:
    void SetUp() override { game::ServerProbe::Enabled = false; }
};

const testing::Environment* const quiet = testing::AddGlobalTestEnvironment(new QuietProbeEnvironment);

}  // namespace
