// A client given a server's host name: looked up off the frame, connecting all the while, and a
// name that does not exist ends the attempt as lost with its reason. Real ENet over 127.0.0.1.
#include <gtest/gtest.h>

#include "NetLoop.h"

namespace eng {
namespace {

using namespace nettest;
using State = NetworkManager::ClientState;

TEST(NetNameLookup, AClientConnectsByNameAndAnUnknownNameEndsLost) {
    Peer server, client;
    ASSERT_TRUE(Listen(server));
    const uint16_t port = server.net->Port();

    // "localhost" is a name: no answer yet when StartClient returns, the frames go on meanwhile.
    ASSERT_TRUE(client.net->StartClient("localhost", port));
    EXPECT_EQ(client.net->GetClientState(), State::Connecting);
    ASSERT_TRUE(
        PumpUntil({&server, &client}, [&] { return client.TankOf(client.net->LocalClientId()) != nullptr; }));
    EXPECT_EQ(server.net->ConnectedClients().size(), 1u);

    // A name nobody knows: Connecting, then Lost with the reason, as an event too.
    client.events.clear();
    ASSERT_TRUE(client.net->StartClient("no-such-arena.invalid", port));
    EXPECT_EQ(client.net->GetClientState(), State::Connecting);
    EXPECT_EQ(client.TankOf(1), nullptr) << "the old session is gone";
    ASSERT_TRUE(PumpUntil(
        {&server, &client}, [&] { return client.net->GetClientState() != State::Connecting; }, 20));
    EXPECT_EQ(client.net->GetClientState(), State::Lost);
    EXPECT_NE(client.net->LastError().find("does not resolve"), std::string::npos) << client.net->LastError();
    EXPECT_TRUE(client.net->AddressNotFound());
    ASSERT_FALSE(client.events.empty());
    EXPECT_EQ(client.events.back().kind, NetEvent::Kind::Disconnected);

    // Shut down while still looking a name up: nothing is left waiting, and the next start works.
    ASSERT_TRUE(client.net->StartClient("no-such-arena.invalid", port));
    client.net->Shutdown(false);
    EXPECT_EQ(client.net->GetMode(), NetworkManager::Mode::Off);
    Pump({&server, &client}, 5);
    EXPECT_EQ(client.net->GetMode(), NetworkManager::Mode::Off);
    ASSERT_TRUE(Join(client, server));
    EXPECT_FALSE(client.net->AddressNotFound());
}

}  // namespace
}  // namespace eng
