/*
 * Runs a server and its clients as separate peers in one process and checks that they agree on
 * ids, tanks, variables, calls, events and refusals. Sessions mostly follow one path: Listen opens
 * the server, Join brings in a client, a test acts on one peer's tank, and PumpUntil or Pump moves
 * the traffic until the effect can be seen on the others. TankOf(id) gives a peer's own copy of
 * that owner's tank, so the same id on two peers means two objects. Limits, approval and protocol
 * version are set before the peer starts.
 */
#include "engine/net/NetworkManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "NetLoop.h"

namespace eng {
namespace {

using namespace nettest;

TEST(NetSession, ClientsGetIdsInOrderAndEveryoneSeesEveryPlayer) {
    Peer server, a, b;
    ASSERT_TRUE(Listen(server));
    EXPECT_TRUE(server.net->IsListening());
    EXPECT_NE(server.net->Port(), 0);
    ASSERT_TRUE(Join(a, server));
    ASSERT_TRUE(Join(b, server, {&a}));
    EXPECT_EQ(a.net->LocalClientId(), 1u);
    EXPECT_EQ(b.net->LocalClientId(), 2u);
    EXPECT_EQ(server.net->ConnectedClients(), (std::vector<ClientId>{1, 2}));
    // A finished join does not show that the earlier client has the newcomer's tank, so wait for
    // both views before the loop reads them.
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return a.TankOf(2) && b.TankOf(1); }));

    for (Peer* p : {&server, &a, &b}) {
        ASSERT_EQ(p->Tanks().size(), 2u);
        for (ClientId owner : {1u, 2u}) {
            TestTank* t = p->TankOf(owner);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->spawns, 1);
            // True on the owning client alone: for owner 1 that is a, while b and the server must
            // say false.
            EXPECT_EQ(t->IsOwner(), p->net->LocalClientId() == owner && p != &server);
            EXPECT_EQ(t->IsServer(), p == &server);
            EXPECT_EQ(t->IsClient(), p != &server);
            EXPECT_EQ(t->NetworkObjectId(), server.TankOf(owner)->NetworkObjectId());
        }
    }
    ASSERT_EQ(server.events.size(), 2u);
    EXPECT_EQ(server.events[0].kind, NetEvent::Kind::ClientConnected);
    EXPECT_EQ(server.events[1].client, 2u);
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.events[0].kind, NetEvent::Kind::Connected);
    const auto stats = server.net->Stats(1);
    ASSERT_TRUE(stats);
    EXPECT_GE(stats->packetLoss, 0.0f);
    // Loss may well be zero on a local link, but the join itself must have brought bytes in.
    EXPECT_GT(stats->bytesReceived, 0u);
    EXPECT_TRUE(a.net->Stats(kServerId));
    // Only ids 1 and 2 were handed out, so 7 must give an empty result rather than zeroed figures.
    EXPECT_FALSE(server.net->Stats(7));
}

TEST(NetSession, VariablesReplicateBothWaysWithChangeNotification) {
    Peer server, a, b;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    ASSERT_TRUE(Join(b, server, {&a}));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return b.TankOf(1); }));

    // The server's own write in the spawn hook came with the spawn: the start state, no change.
    EXPECT_FLOAT_EQ(b.TankOf(1)->hp.Get(), 2000);
    // The value noted at spawn is checked too: 2000 arriving just after the spawn would pass the
    // check above but not this one.
    EXPECT_FLOAT_EQ(b.TankOf(1)->hpAtSpawn, 2000);

    // Owner writes reach the server and the other client, each notified with (previous, new).
    ASSERT_TRUE(a.TankOf(1)->yaw.Set(30));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return b.TankOf(1)->yaw.Get() == 30; }));
    // The writer is in the loop as well: a is notified of its own write, once, just like the peers
    // that receive it.
    for (Peer* p : {&server, &a, &b}) {
        ASSERT_EQ(p->TankOf(1)->yawChanges.size(), 1u) << (p == &server ? "server" : "client");
        EXPECT_EQ(p->TankOf(1)->yawChanges[0], std::make_pair(0.0f, 30.0f));
    }

    // Server writes reach every client.
    ASSERT_TRUE(server.TankOf(1)->hp.Set(1842.5f));
    server.TankOf(2)->kills.Set(3);
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] {
        return a.TankOf(1)->hp.Get() == 1842.5f && b.TankOf(1)->hp.Get() == 1842.5f && a.TankOf(2)->kills.Get() == 3;
    }));
    // The previous value is the 2000 from the spawn, which was itself no change, so this is the
    // only entry; the size check below relies on that.
    EXPECT_EQ(a.TankOf(1)->hpChanges.back(), std::make_pair(2000.0f, 1842.5f));
    // Writing the same value again is no change: nothing is sent, nobody is notified.
    server.TankOf(1)->hp.Set(1842.5f);
    // There is no condition to wait for when nothing should arrive, so pump a fixed amount and
    // then look.
    Pump({&server, &a, &b}, 20);
    EXPECT_EQ(a.TankOf(1)->hpChanges.size(), 1u);

    // The wrong side may not write: refused, logged, unchanged everywhere.
    {
        LogCapture log;
        EXPECT_FALSE(a.TankOf(1)->hp.Set(1));        // a client writing a server variable
        EXPECT_FALSE(a.TankOf(2)->yaw.Set(90));      // a client writing another owner's variable
        EXPECT_FALSE(server.TankOf(1)->yaw.Set(5));  // the server writing an owner's variable
        EXPECT_EQ(log.Count(LogLevel::Error), 3);
        EXPECT_TRUE(log.Contains("\"hp\""));
    }
    // Gives a wrongly sent value time to travel. Each variable is then read on a peer other than
    // the one that tried to write it: hp on the server, tank 2's yaw on b, tank 1's yaw on a.
    Pump({&server, &a, &b}, 20);
    EXPECT_FLOAT_EQ(server.TankOf(1)->hp.Get(), 1842.5f);
    EXPECT_FLOAT_EQ(b.TankOf(2)->yaw.Get(), 0);
    EXPECT_FLOAT_EQ(a.TankOf(1)->yaw.Get(), 30);

    // Strings travel too.
    server.TankOf(2)->label.Set("Иван");
    // Cyrillic letters take two bytes each in UTF-8, so these 4 letters are 8 bytes; a length
    // counted in letters would cut the name.
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return a.TankOf(2)->label.Get() == "Иван"; }));
}

TEST(NetSession, ServerCallsOnlyFromTheOwnerAndClientCallsReachEveryClient) {
    Peer server, a, b;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    ASSERT_TRUE(Join(b, server, {&a}));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return a.TankOf(2) && b.TankOf(1); }));

    ASSERT_TRUE(a.TankOf(1)->Fire({1, 2, 3}, {0, 0, 1}));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return !server.TankOf(1)->shots.empty(); }));
    // The shot is recorded on the server's copy, together with the id of the client that called.
    EXPECT_EQ(server.TankOf(1)->shots[0].sender, 1u);
    EXPECT_EQ(server.TankOf(1)->shots[0].origin, Vec3(1, 2, 3));

    {
        // Client b fires client a's tank: the server refuses and logs it.
        LogCapture log;
        // The return value is left unchecked because the refusal happens on the server; it shows
        // in the refusedCalls counter once the call has arrived.
        b.TankOf(1)->Fire({9, 9, 9}, {1, 0, 0});
        ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return server.net->Counters().refusedCalls == 1; }));
        EXPECT_TRUE(log.Contains("refused"));
        EXPECT_GE(log.Count(LogLevel::Error), 1);
    }
    Pump({&server, &a, &b}, 10);
    // Still only a's shot: the refused call was counted but its body never ran.
    EXPECT_EQ(server.TankOf(1)->shots.size(), 1u);

    ASSERT_TRUE(server.TankOf(1)->Tracer({1, 2, 3}, {0, 0, 1}));
    ASSERT_TRUE(server.TankOf(2)->Rename(std::string("Ольга")));
    ASSERT_TRUE(server.TankOf(2)->Rename(std::nullopt));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] {
        return a.TankOf(1)->tracers.size() == 1 && b.TankOf(1)->tracers.size() == 1 && b.TankOf(2)->names.size() == 2;
    }));
    EXPECT_EQ(b.TankOf(1)->tracers[0].dir, Vec3(0, 0, 1));
    // Both order and emptiness must survive: the name first, then nullopt as a missing value, not
    // as an empty string.
    EXPECT_EQ(a.TankOf(2)->names, (std::vector<std::optional<std::string>>{std::string("Ольга"), std::nullopt}));
    EXPECT_TRUE(server.TankOf(1)->tracers.empty());  // client calls run on clients only

    {
        // Calls in the wrong direction or without a session are dropped with an error.
        LogCapture log;
        EXPECT_FALSE(a.TankOf(1)->Tracer({}, {}));
        a.net->Shutdown(false);
        // This peer never starts a session, and its tank is instantiated straight from the
        // template instead of being spawned by a server.
        Peer lone;
        SceneObject* o = lone.GetScene().GetTemplates().Instantiate("Tank", lone.GetScene());
        EXPECT_FALSE(o->Get<TestTank>()->Fire({}, {}));
        // One error for the client's Tracer and one for the lone Fire, so the shutdown between
        // them must log none.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
}

TEST(NetSession, LateJoinerGetsEverySpawnWithCurrentValuesFirst) {
    Peer server, a, b;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    a.TankOf(1)->yaw.Set(42);
    // The owner's write has to be on the server before b joins; otherwise b could be given yaw 0
    // and receive 42 later as a change.
    ASSERT_TRUE(PumpUntil({&server, &a}, [&] { return server.TankOf(1)->yaw.Get() == 42; }));
    server.TankOf(1)->hp.Set(777);
    SceneObject* extra = server.net->Spawn("Tank");  // a server-owned object
    ASSERT_TRUE(extra);
    // Moved after Spawn, so b must be given the present position and not the one the object was
    // spawned with.
    extra->GetTransform().SetPosition({5, 0, 7});
    Pump({&server, &a}, 10);

    ASSERT_TRUE(Join(b, server, {&a}));
    // Everything that existed came before b's own tank, with its values at spawn time.
    TestTank* t1 = b.TankOf(1);
    ASSERT_TRUE(t1);
    EXPECT_FLOAT_EQ(t1->yawAtSpawn, 42);
    EXPECT_FLOAT_EQ(t1->hpAtSpawn, 777);
    EXPECT_TRUE(t1->yawChanges.empty());
    TestTank* server0 = b.TankOf(kServerId);
    ASSERT_TRUE(server0);
    EXPECT_NEAR(server0->GetTransform().Position().x, 5, 0.01);
    // Network ids grow in spawn order, so the lower id shows that the extra object was spawned
    // before b's tank.
    EXPECT_LT(server0->NetworkObjectId(), b.TankOf(2)->NetworkObjectId());
}

TEST(NetSession, DisconnectDespawnsTheLeaversObjectsEverywhere) {
    Peer server, a, b;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    ASSERT_TRUE(Join(b, server, {&a}));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return b.TankOf(1) && a.TankOf(2); }));
    // The counter is static and keeps its value from earlier tests, so only the difference is
    // compared.
    const int despawnedBefore = TestTank::despawnedTotal;
    a.net->Shutdown(true);
    EXPECT_FALSE(a.net->IsConnected());
    // A tank may be gone from the list, marked destroyed or merely no longer spawned at this
    // moment; each counts as despawned.
    EXPECT_TRUE(a.Tanks().empty() || a.Tanks()[0]->Destroyed() || !a.Tanks()[0]->IsSpawned());
    ASSERT_TRUE(PumpUntil({&server, &b}, [&] { return !b.TankOf(1) && !server.TankOf(1); }));
    // a's two copies at its shutdown, then tank 1 on the server and on b.
    EXPECT_EQ(TestTank::despawnedTotal - despawnedBefore, 4);
    EXPECT_EQ(server.net->ConnectedClients(), std::vector<ClientId>{2});
    ASSERT_FALSE(server.events.empty());
    EXPECT_EQ(server.events.back().kind, NetEvent::Kind::ClientDisconnected);
    EXPECT_EQ(server.events.back().client, 1u);
    // Tells a client that left on its own from one whose connection went silent.
    EXPECT_FALSE(server.events.back().timedOut);

    // Ids are never reused: the next client is 3.
    Peer c;
    ASSERT_TRUE(Join(c, server, {&b}));
    EXPECT_EQ(c.net->LocalClientId(), 3u);
}

TEST(NetSession, RefusalsComeWithAReason) {
    LogCapture quiet;
    Peer server;
    // Room for a single client, which `first` takes below.
    ASSERT_TRUE(Listen(server, 1));
    struct Case {
        const char* what;
        uint16_t version;
        net::RefuseReason reason;
        const char* text;
    };
    Peer first;
    ASSERT_TRUE(Join(first, server));
    // The server is already full in both cases, so the first one also shows that a wrong version
    // is reported ahead of a lack of room.
    for (const Case& c : {Case{"other version", 99, net::RefuseReason::VersionMismatch, "protocol version 1"},
                          Case{"server full", net::kProtocolVersion, net::RefuseReason::ServerFull, "full"}}) {
        Peer late;
        late.net->protocolVersion = c.version;
        ASSERT_TRUE(late.net->StartClient("127.0.0.1", server.net->Port()));
        // Waits for Off as well as Refused: the state, reason and text must stay readable after
        // the client has shut down.
        ASSERT_TRUE(PumpUntil({&server, &first, &late},
                              [&] { return late.net->GetClientState() == NetworkManager::ClientState::Refused &&
                                           late.net->GetMode() == NetworkManager::Mode::Off; }))
            << c.what;
        EXPECT_EQ(late.net->RefusalReason(), c.reason) << c.what;
        EXPECT_NE(late.net->RefusalText().find(c.text), std::string::npos) << late.net->RefusalText();
        EXPECT_TRUE(late.Tanks().empty());
        ASSERT_FALSE(late.events.empty());
        // Refused is the very first event, so no Connected was announced before it.
        EXPECT_EQ(late.events.front().kind, NetEvent::Kind::Refused);
    }
    EXPECT_EQ(server.net->ConnectedClients().size(), 1u);
    EXPECT_EQ(server.Tanks().size(), 1u);

    // Approval, when asked for, can refuse with its own words.
    Peer server2, c;
    // The string returned here reaches the client unchanged as its refusal text.
    server2.net->approval = [](ClientId, const std::string&) { return std::string("invitation only"); };
    ASSERT_TRUE(Listen(server2));
    ASSERT_TRUE(c.net->StartClient("127.0.0.1", server2.net->Port()));
    ASSERT_TRUE(PumpUntil({&server2, &c}, [&] { return c.net->GetClientState() == NetworkManager::ClientState::Refused; }));
    EXPECT_EQ(c.net->RefusalText(), "invitation only");

    // One address over its share of the server is told so, not left to time out; the ones
    // already in stay.
    Peer server3, inside, over;
    // All peers here share one address, so a limit of 1 admits `inside` and turns `over` away.
    server3.net->limits.duplicatePeers = 1;
    ASSERT_TRUE(Listen(server3));
    ASSERT_TRUE(Join(inside, server3));
    ASSERT_TRUE(over.net->StartClient("127.0.0.1", server3.net->Port()));
    ASSERT_TRUE(PumpUntil({&server3, &inside, &over},
                          [&] { return over.net->GetClientState() == NetworkManager::ClientState::Refused; }));
    EXPECT_EQ(over.net->RefusalReason(), net::RefuseReason::NotApproved);
    // The reason code is the general NotApproved, so the text is what names the cause.
    EXPECT_NE(over.net->RefusalText().find("too many connections from this address"), std::string::npos)
        << over.net->RefusalText();
    Pump({&server3, &inside, &over}, 20);
    EXPECT_EQ(server3.net->ConnectedClients(), (std::vector<ClientId>{1}));
    EXPECT_TRUE(inside.net->IsConnected());
}

TEST(NetSession, NoServerMeansLostAfterTheTimeout) {
    LogCapture quiet;
    Peer nobody;  // a port with nothing behind it
    {
        // Borrows a port that was just open and closes it again, which avoids guessing a number
        // that something else may be using.
        Peer probe;
        ASSERT_TRUE(Listen(probe));
        const uint16_t port = probe.net->Port();
        probe.net->Shutdown(false);
        // Short limits, set before the start, keep the wait for the loss brief.
        nobody.net->limits.timeoutMinMs = 300;
        nobody.net->limits.timeoutMaxMs = 600;
        ASSERT_TRUE(nobody.net->StartClient("127.0.0.1", port));
    }
    // Starting succeeds with nobody there; the failure shows only later, through the state.
    EXPECT_EQ(nobody.net->GetClientState(), NetworkManager::ClientState::Connecting);
    ASSERT_TRUE(PumpUntil({&nobody}, [&] { return nobody.net->GetClientState() == NetworkManager::ClientState::Lost; }, 8));
    // Nobody refused anything, yet the same text also explains a lost connection.
    EXPECT_FALSE(nobody.net->RefusalText().empty());
    ASSERT_FALSE(nobody.events.empty());
    EXPECT_EQ(nobody.events.back().kind, NetEvent::Kind::Disconnected);
}

TEST(NetSession, StartFailuresSayWhy) {
    LogCapture quiet;
    Peer a, b;
    ASSERT_TRUE(Listen(a));
    // The port is still held by a, so it cannot be opened a second time.
    EXPECT_FALSE(b.net->StartServer("127.0.0.1", a.net->Port(), 4));
    EXPECT_NE(b.net->LastError().find("cannot listen"), std::string::npos);
    EXPECT_FALSE(b.net->StartServer("not-an-address", 0, 4));
    // Here the address and port are fine; the zero client slots are what is refused.
    EXPECT_FALSE(b.net->StartServer("127.0.0.1", 0, 0));
    EXPECT_FALSE(b.net->IsListening());
    EXPECT_FALSE(b.net->Spawn("Tank"));  // spawning needs a listening server
}

TEST(NetSession, ManagerSurvivesASceneReloadWhileItsObjectsGo) {
    Peer server, a;
    ASSERT_TRUE(Listen(server));
    ASSERT_TRUE(Join(a, server));
    a.GetScene().RequestReload();
    // The reload was only requested above; this step carries it out.
    a.sim.Step();
    EXPECT_FALSE(a.net->Destroyed());
    EXPECT_TRUE(a.net->IsConnected());
    EXPECT_TRUE(a.Tanks().empty());
    // Still a working session: the server's writes arrive (for objects spawned after the reload).
    SceneObject* extra = server.net->Spawn("Tank");
    ASSERT_TRUE(extra);
    // The new object belongs to the server, hence kServerId. The list was empty after the reload,
    // so a match cannot be a leftover.
    ASSERT_TRUE(PumpUntil({&server, &a}, [&] { return a.TankOf(kServerId); }));
}

}  // namespace
}  // namespace eng
