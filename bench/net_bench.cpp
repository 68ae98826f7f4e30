// The networking layer: a full 64-tank snapshot through the wire format, and a loopback arena of
// 64 moving, aiming clients on one server (real ENet on 127.0.0.1) for bandwidth and server CPU.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkComponent.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkTransform.h"

namespace {

using namespace eng;

constexpr int kTanks = 64;

std::vector<net::VarBlock> TankVars() {
    std::vector<net::VarBlock> blocks;
    for (int i = 0; i < kTanks; ++i) {
        net::VarBlock b;
        b.netId = static_cast<uint32_t>(i + 1);
        for (uint8_t k = 0; k < 3; ++k) b.entries.push_back({k, {net::VarType::Float32, false, 0, 10.5f * k + i, {}}});
        for (uint8_t k = 3; k < 6; ++k) b.entries.push_back({k, {net::VarType::Int32, false, i * k, 0, {}}});
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::vector<net::PoseEntry> TankPoses() {
    std::vector<net::PoseEntry> poses;
    for (int i = 0; i < kTanks; ++i)
        poses.push_back({static_cast<uint32_t>(i + 1), 0, NetPose{{i * 2.5f - 80, 3.2f, 40 - i}, math::Euler(2, i * 5.6f, -1)}});
    return poses;
}

const net::VarType kSchema[] = {net::VarType::Float32, net::VarType::Float32, net::VarType::Float32,
                                net::VarType::Int32,   net::VarType::Int32,   net::VarType::Int32};

// Every variable and the pose of 64 tanks, encoded into one variable batch and one pose batch.
void BM_NetSnapshot64Encode(benchmark::State& state) {
    const auto blocks = TankVars();
    const auto poses = TankPoses();
    WireWriter vars, transforms;
    for (auto _ : state) {
        vars.Clear();
        transforms.Clear();
        net::EncodeVarBatch(vars, blocks);
        net::EncodeTransforms(transforms, net::MessageKind::Transforms, poses);
        benchmark::DoNotOptimize(vars.Data().data());
        benchmark::DoNotOptimize(transforms.Data().data());
    }
    state.counters["bytes"] = static_cast<double>(vars.Size() + transforms.Size());
}
BENCHMARK(BM_NetSnapshot64Encode);

void BM_NetSnapshot64Decode(benchmark::State& state) {
    WireWriter vars, transforms;
    net::EncodeVarBatch(vars, TankVars());
    net::EncodeTransforms(transforms, net::MessageKind::Transforms, TankPoses());
    const auto schema = [](uint8_t i) -> std::optional<net::VarType> {
        if (i < std::size(kSchema)) return kSchema[i];
        return std::nullopt;
    };
    std::vector<net::VarEntry> entries;
    std::vector<net::PoseEntry> poses;
    for (auto _ : state) {
        size_t values = 0;
        WireReader r(vars.Data());
        net::ReadKind(r);
        const bool ok = net::DecodeVarBatch(r, [&](uint32_t, WireReader& body) {
            if (!net::DecodeBlockBody(body, schema, entries)) return false;
            values += entries.size();
            return true;
        });
        WireReader t(transforms.Data());
        net::ReadKind(t);
        const bool ok2 = net::DecodeTransforms(t, net::MessageKind::Transforms, poses);
        if (!ok || !ok2 || values != 6 * kTanks || poses.size() != kTanks) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(poses.data());
    }
}
BENCHMARK(BM_NetSnapshot64Decode);

// The networked tank's replicated state: aim, hit points, score, tank choice.
class BenchTank : public NetworkComponent {
public:
    NetVar<float> yaw{"netYaw", NetWrite::Owner};
    NetVar<float> pitch{"netPitch", NetWrite::Owner};
    NetVar<float> hp{"netHp", NetWrite::Server};
    NetVar<int32_t> kills{"netKills", NetWrite::Server};
    NetVar<int32_t> deaths{"netDeaths", NetWrite::Server};
    NetVar<int32_t> tank{"netTank", NetWrite::Owner};
    BenchTank() {
        for (NetVarBase* v : std::initializer_list<NetVarBase*>{&yaw, &pitch, &hp, &kills, &deaths, &tank}) RegisterVar(*v);
    }
};

class BenchTransform : public NetworkTransform {
public:
    bool IsServerAuthoritative() const override { return false; }
};

// Wanders inside the arena at about 9 m/s while turning its turret, like a tank being driven.
class Wander : public Component {
public:
    static inline bool still = false;  // every tank stays where it was placed
    explicit Wander(uint32_t seed) : rng(seed) {}
    void Update() override {
        BenchTank* t = Get<BenchTank>();
        if (!t || !t->IsOwner()) return;
        if (!placed) {
            // Tanks spread over the arena, as they do a minute into a battle.
            placed = true;
            heading = rng.Range(0.0f, 360.0f);
            GetTransform().SetPosition({rng.Range(-80.0f, 80.0f), 0, rng.Range(-80.0f, 80.0f)});
        }
        if (still) return;
        const float dt = GetTime().DeltaTime();
        heading += rng.Range(-40.0f, 40.0f) * dt;
        Vec3 p = GetTransform().Position() + math::HeadingDir(heading) * (9.0f * dt);
        if (std::fabs(p.x) > 83.5f || std::fabs(p.z) > 83.5f) heading += 180;
        p.x = math::Clamp(p.x, -83.5f, 83.5f);
        p.z = math::Clamp(p.z, -83.5f, 83.5f);
        GetTransform().SetPositionAndRotation(p, math::Euler(0, heading, 0));
        aim += dt;
        t->yaw.Set(std::fmod(aim * 35, 360.0f));
        t->pitch.Set(6 + 5 * std::sin(aim));
    }

private:
    Rng rng;
    float heading = 0;
    float aim = 0;
    bool placed = false;
};

struct ArenaPeer {
    Sim sim{0.02f};
    NetworkManager* net = nullptr;
    explicit ArenaPeer(uint32_t seed) {
        sim.GetScene().GetTemplates().Register("NetTank", [seed](Scene& s) {
            static uint32_t n = 0;
            SceneObject* o = s.Create("NetTank");
            o->Add<NetworkObject>();
            o->Add<BenchTransform>();
            o->Add<BenchTank>();
            o->Add<Wander>(seed * 7919u + ++n);
            return o;
        });
        SceneObject* o = sim.GetScene().Create("NetworkManager");
        o->SetKeepOnReload(true);
        net = o->Add<NetworkManager>();
        net->playerTemplate = "NetTank";
    }
};

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// 64 clients drive and aim on one server for 10 s of game time at the server's 50 frames per
// second. First argument 1: interest management on (near 20 Hz, middle 10, far 5), 0: everything
// at 20 Hz. Second argument 0: the tanks stand still (connected, idle).
// Reports UDP payload (ENet headers included) received per client per second, and the server's
// CPU per client as a share of one core.
void BM_NetArena64(benchmark::State& state) {
    LogCapture quiet;
    const bool interest = state.range(0) != 0;
    Wander::still = state.range(1) == 0;
    for (auto _ : state) {
        ArenaPeer server(0);
        if (!interest) server.net->interest = {{1e9f, 20}};
        server.net->limits.duplicatePeers = kTanks + 1;
        if (!server.net->StartServer("127.0.0.1", 0, kTanks)) {
            state.SkipWithError("server did not start");
            return;
        }
        std::vector<std::unique_ptr<ArenaPeer>> clients;
        for (int i = 0; i < kTanks; ++i) {
            clients.push_back(std::make_unique<ArenaPeer>(static_cast<uint32_t>(i + 1)));
            clients.back()->net->StartClient("127.0.0.1", server.net->Port());
        }
        auto frame = [&](double* serverCpu) {
            const double c0 = ThreadCpuSeconds();
            server.sim.Step();
            if (serverCpu) *serverCpu += ThreadCpuSeconds() - c0;
            for (auto& c : clients) c->sim.Step();
        };
        // Everyone in, then two seconds to settle.
        for (int i = 0; i < 2000 && server.net->ConnectedClients().size() < kTanks; ++i) {
            frame(nullptr);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (server.net->ConnectedClients().size() < kTanks) {
            state.SkipWithError("not every client connected");
            return;
        }
        for (int i = 0; i < 100; ++i) frame(nullptr);
        std::vector<uint64_t> before;
        for (auto& c : clients) before.push_back(c->net->Counters().udpBytesIn);
        double serverCpu = 0;
        const int frames = 500;  // 10 s of game time
        for (int i = 0; i < frames; ++i) frame(&serverCpu);
        const double seconds = frames * 0.02;
        std::vector<double> rates;
        for (size_t i = 0; i < clients.size(); ++i)
            rates.push_back(static_cast<double>(clients[i]->net->Counters().udpBytesIn - before[i]) / seconds);
        std::sort(rates.begin(), rates.end());
        state.counters["down_B_per_s_median"] = rates[rates.size() / 2];
        state.counters["down_B_per_s_max"] = rates.back();
        state.counters["server_core_pct_per_client"] = serverCpu / seconds / kTanks * 100;
        state.counters["server_core_pct"] = serverCpu / seconds * 100;
        state.counters["tanks_seen"] = static_cast<double>(clients[0]->sim.GetScene().FindAll<BenchTank>().size());
    }
}
BENCHMARK(BM_NetArena64)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
