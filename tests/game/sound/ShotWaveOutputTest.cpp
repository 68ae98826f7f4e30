// Plays the game's sounds through OpenAL Soft's wave-file writer and reads the file back: the
// whole way from a component to the mixer's output. OpenAL Soft reads its configuration once per
// process, so the rendering runs in a fresh child of this test program with the wave driver
// selected; the parent examines what the child wrote.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/sound/Sfx.h"
#include "game/sound/TankAudio.h"

extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;
constexpr const char* kChildEnv = "BRONYA_AUDIO_CHILD";

// When, in seconds after the device opened, each step of the child's timeline took effect.
struct Marks {
    double shot = 0, far = 0, near = 0, mid = 0, muted = 0, end = 0;
};

// The child: a listener at the origin facing +Z; silence; a shot 3 m to its right; silence again
// while a tank idles and fires 200 m away (beyond both roll-off ranges); then the listener walks up
// to 3 m behind that tank and hears its engine, backs off to 37 m (half-way through the engine's
// 4 m to 70 m roll-off) and has its master volume lowered to a quarter (as the battle HUD does
// during a concussion).
void RenderTimeline(const fs::path& dir) {
    eng::Sim sim(1.0f / 60);
    eng::Scene& scene = sim.GetScene();
    eng::SceneObject* camera = scene.Create("MainCamera");
    auto* ears = camera->Add<eng::AudioListener>();
    ASSERT_TRUE(scene.System<eng::AudioSystem>().HasDevice());
    const auto opened = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    };
    auto runUntil = [&](double seconds) {
        while (elapsed() < seconds) {
            sim.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    Marks marks;

    runUntil(0.4);
    eng::SceneObject* gun = scene.Create("Gun");
    gun->GetTransform().SetPosition(eng::Vec3{3, 0, 0});
    auto* source = gun->Add<eng::AudioSource>();
    source->volume = 0.7f;
    source->minDistance = 5;
    source->maxDistance = 110;
    source->PlayOneShot(Sfx::Shot());
    sim.Step();
    marks.shot = elapsed();

    runUntil(1.2);
    eng::SceneObject* tank = scene.Create("EnemyTank");
    tank->GetTransform().SetPosition(eng::Vec3{0, 0, 200});
    tank->Add<TankAudio>()->PlayShot();
    sim.Step();
    marks.far = elapsed();

    runUntil(1.9);
    camera->GetTransform().SetPosition(eng::Vec3{0, 0, 197});
    sim.Step();
    marks.near = elapsed();

    runUntil(2.3);
    camera->GetTransform().SetPosition(eng::Vec3{0, 0, 163});
    sim.Step();
    marks.mid = elapsed();

    runUntil(2.7);
    ears->volume = 0.25f;
    sim.Step();
    marks.muted = elapsed();

    runUntil(3.1);
    marks.end = elapsed();
    std::ofstream(dir / "marks.txt") << marks.shot << ' ' << marks.far << ' ' << marks.near << ' '
                                     << marks.mid << ' ' << marks.muted << ' ' << marks.end;
}

// Runs this same test in a child process with `extra` added to a copy of the environment from which
// the OpenAL and test-output settings have been removed. Returns the child's exit status.
int RunChild(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "GTEST_", 6) != 0) env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const testing::TestInfo* me = testing::UnitTest::GetInstance()->current_test_info();
    std::string program = "bronya-tests";
    std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    for (int waited = 0; waited < 600; ++waited) {  // 30 s at most
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Interleaved 32-bit float stereo, as the configuration below asks of the wave writer.
struct Wave {
    int rate = 0;
    std::vector<float> frames;  // left, right, left, right, ...
    size_t Count() const { return frames.size() / 2; }
};

bool ReadWave(const fs::path& file, Wave& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(bytes.data() + 8, "WAVE", 4)) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.data() + at, 4);
        const size_t size = u32(at + 4), body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            unsigned tag = u16(body);
            if (tag == 0xFFFE && size >= 40) tag = u16(body + 24);  // extensible: the sub-format's first word
            formatOk = tag == 3 && u16(body + 2) == 2 && u16(body + 14) == 32;
            out.rate = static_cast<int>(u32(body + 4));
        } else if (id == "data") {
            if (!formatOk) {
                error = "expected 32-bit float stereo";
                return false;
            }
            // The writer fills in the size when it closes; take what is there in any case.
            const size_t available = std::min(size ? size : bytes.size(), bytes.size() - body);
            out.frames.resize(available / sizeof(float));
            std::memcpy(out.frames.data(), bytes.data() + body, out.frames.size() * sizeof(float));
            return true;
        }
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

struct Level {
    float peak = 0;
    double left = 0, right = 0;  // RMS per channel
};

// The level between `from` and `to` seconds into the file.
Level Measure(const Wave& w, double from, double to) {
    const size_t a = std::min(w.Count(), static_cast<size_t>(from * w.rate));
    const size_t b = std::min(w.Count(), static_cast<size_t>(to * w.rate));
    Level l;
    for (size_t i = a; i < b; ++i) {
        const float left = w.frames[2 * i], right = w.frames[2 * i + 1];
        l.peak = std::max({l.peak, std::abs(left), std::abs(right)});
        l.left += left * left;
        l.right += right * right;
    }
    if (b > a) {
        l.left = std::sqrt(l.left / (b - a));
        l.right = std::sqrt(l.right / (b - a));
    }
    return l;
}

TEST(ShotWaveOutput, HeardWhereItPlaysAndNowhereElse) {
    if (const char* childDir = std::getenv(kChildEnv)) {
        RenderTimeline(childDir);
        return;
    }
    char pattern[] = "/tmp/bronya-wave-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels=stereo\nfrequency=44100\nsample-type=float32\n"
                        << "[wave]\nfile=" << (dir / "out.wav").string() << "\n";

    ASSERT_EQ(RunChild({"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf.string(),
                        std::string(kChildEnv) + "=" + dir.string()}),
              0);
    Wave wave;
    std::string error;
    ASSERT_TRUE(ReadWave(dir / "out.wav", wave, error)) << error;
    Marks m;
    ASSERT_TRUE(std::ifstream(dir / "marks.txt") >> m.shot >> m.far >> m.near >> m.mid >> m.muted >> m.end);
    fs::remove_all(dir);
    ASSERT_EQ(wave.rate, 44100);
    ASSERT_GE(wave.Count() / double(wave.rate), m.end - 0.1) << "the file is shorter than the timeline";

    // The file starts when the device opens, a little before the child's clock does, and on a busy
    // machine the mixer runs behind and then catches up. Both shift every mark alike, so the marks are
    // moved to where the shot is actually heard; the mixer writes in blocks of a few tens of
    // milliseconds, so windows keep clear of the marks.
    const Level before = Measure(wave, 0.05, m.shot - 0.1);
    EXPECT_LT(before.peak, 1e-4f) << "sound before the shot";
    size_t onset = static_cast<size_t>((m.shot - 0.1) * wave.rate);
    while (onset < wave.Count() && std::abs(wave.frames[2 * onset + 1]) < 1e-3f) ++onset;
    const double shift = onset / double(wave.rate) - m.shot;
    ASSERT_LT(std::abs(shift), 0.25) << "the shot is heard far from where it was played";
    for (double* mark : {&m.shot, &m.far, &m.near, &m.mid, &m.muted, &m.end}) *mark += shift;

    const Level shot = Measure(wave, m.shot + 0.05, m.shot + 0.3);
    EXPECT_GT(shot.peak, 0.05f) << "the shot is not heard";
    EXPECT_GT(shot.right, 1.5 * shot.left) << "a shot on the listener's right is not heard on the right";

    const Level far = Measure(wave, m.far + 0.05, m.near - 0.06);
    EXPECT_LT(far.peak, 1e-4f) << "a tank beyond its roll-off range is heard";

    const Level near = Measure(wave, m.near + 0.06, m.mid - 0.05);
    EXPECT_GT(near.left, 0.01) << "the engine 3 m ahead is not heard";
    EXPECT_NEAR(near.left / near.right, 1.0, 0.2) << "a source straight ahead is off to one side";

    // The mixer's roll-off is the one the engine computes.
    const Level mid = Measure(wave, m.mid + 0.06, m.muted - 0.05);
    EXPECT_NEAR(mid.left / near.left, eng::AudioSource::DistanceGain(37, 4, 70), 0.05)
        << "the roll-off half-way between the engine's minimum and maximum distance";

    const Level muted = Measure(wave, m.muted + 0.06, m.end - 0.05);
    EXPECT_NEAR(muted.left / mid.left, 0.25, 0.05) << "the listener's master volume is not applied";
}

}  // namespace
}  // namespace game
