#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/sound/Sfx.h"
#include "game/sound/TankAudio.h"

namespace {

// The figures are for a real mixing device: OpenAL Soft's wave writer into /dev/null, chosen
// before anything opens a device (OpenAL Soft reads its settings once). Setting ALSOFT_DRIVERS
// outside (for instance to a name that does not exist) measures another backend or the silent path.
struct WaveToDevNull {
    std::string conf;  // our configuration file, removed at exit
    WaveToDevNull() {
        if (std::getenv("ALSOFT_DRIVERS")) return;
        char path[] = "/tmp/bronya-bench-alsoft-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return;
        conf = path;
        const char text[] = "[wave]\nfile=/dev/null\n";
        const bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
        close(fd);
        if (!written) return;
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", path, 1);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
    ~WaveToDevNull() {
        if (!conf.empty()) unlink(conf.c_str());
    }
} waveToDevNull;

constexpr int kSources = 30;

// The audio system's end-of-frame pass with 30 looping sources that all moved and changed pitch
// and volume since the last frame: every value goes to the mixer, every voice is polled.
void BM_AudioFrameEnd30Sources(benchmark::State& state) {
    eng::Scene scene;
    scene.Create("Camera")->Add<eng::AudioListener>();
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        eng::AudioSource* s = scene.Create("Tank")->Add<eng::AudioSource>();
        s->clip = game::Sfx::Engine();
        s->loop = true;
        s->minDistance = 4;
        s->maxDistance = 70;
        s->GetTransform().SetPosition(eng::Vec3{i * 3.0f, 0, 20});
        s->Play();
        sources.push_back(s);
    }
    eng::AudioSystem& audio = scene.System<eng::AudioSystem>();
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (eng::AudioSource* s : sources) {
            eng::Transform& tr = s->GetTransform();
            tr.SetPosition(tr.Position() + eng::Vec3{0, 0, 0.1f});
            s->pitch = 0.85f + 0.5f * (t - static_cast<int>(t));
            s->volume = 0.3f + 0.1f * (t - static_cast<int>(t));
        }
        audio.FrameEnd();
    }
    state.counters["device"] = audio.HasDevice() ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_AudioFrameEnd30Sources);

// Whole frames of a scene with 30 driving tanks, each with its engine loop and one-shot source
// (60 sources, 30 playing): the tanks' sound updates plus the audio system's pass.
void BM_TankAudioFrame30Tanks(benchmark::State& state) {
    eng::Sim sim(1.0f / 60);
    eng::Scene& scene = sim.GetScene();
    scene.Create("Camera")->Add<eng::AudioListener>();
    std::vector<eng::Transform*> tanks;
    for (int i = 0; i < kSources; ++i) {
        eng::SceneObject* tank = scene.Create("EnemyTank");
        tank->GetTransform().SetPosition(eng::Vec3{i * 3.0f, 0, 20});
        tank->Add<game::TankAudio>();
        tanks.push_back(&tank->GetTransform());
    }
    sim.Step();
    int frame = 0;
    for (auto _ : state) {
        const float step = 0.02f * static_cast<float>(frame++ % 300);  // speeding up and stopping
        for (eng::Transform* t : tanks) t->SetPosition(t->Position() + eng::Vec3{0, 0, step / 60});
        sim.Step();
    }
    state.counters["device"] = scene.System<eng::AudioSystem>().HasDevice() ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_TankAudioFrame30Tanks);

}  // namespace
