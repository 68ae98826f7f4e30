#include "engine/app/App.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "engine/app/FramePacer.h"
#include "engine/app/FrameStats.h"
#include "engine/app/WindowPlatform.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"

namespace eng {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) { stopSignal = 1; }

}  // namespace

bool App::StopRequested() { return stopSignal != 0; }

void App::InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

int App::Run(const AppOptions& options, const std::function<void(Scene&)>& boot) {
    InstallStopSignals();
    OpenDevicePrefs(PreferenceStore::DataDirectory(options.dataDir) / "prefs.json");

    std::unique_ptr<Platform> platform;
    if (options.headless) {
        platform = std::make_unique<HeadlessPlatform>();
    } else {
        std::string error;
        platform = CreateWindowPlatform(options, error);
        if (!platform) {
            Log::Error("cannot open the game window: {}", error);
            return 1;
        }
    }

    Engine engine(*platform);
    engine.GetScene().SetHasPicture(!options.headless);
    if (boot) engine.GetScene().OnLoaded(boot);
    engine.Start();

    std::ofstream statsFile;
    if (!options.stats.empty()) {
        statsFile.open(options.stats, std::ios::out | std::ios::trunc);
        if (!statsFile) {
            Log::Error("cannot write the frame statistics to {}", options.stats);
            return 1;
        }
    }
    int statsWritten = 0;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const bool paced = options.headless && options.frames < 0;
    FramePacer pacer;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (StopRequested() || engine.GetScene().GetInput().QuitRequested()) break;
        float dt = kHeadlessFrameTime;
        if (!options.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Frame(dt);
        if (statsFile.is_open()) {
            const FrameStats& stats = engine.GetScene().System<FrameStats>();
            if (stats.Seconds() != statsWritten) {
                statsWritten = stats.Seconds();
                statsFile << stats.SecondJson() << std::endl;
            }
        }
        if (paced) std::this_thread::sleep_for(std::chrono::duration<float>(kHeadlessFrameTime));
        if (!options.headless) {
            const int cap = FramePacer::EffectiveCap(options.frameCap, engine.GetScene().TargetFrameRate(),
                                                     platform->DisplayRefreshRate(), platform->Hidden());
            std::this_thread::sleep_until(pacer.Next(Clock::now(), cap));
        }
    }

    if (!options.screenshot.empty() && !platform->Screenshot(options.screenshot)) {
        Log::Error("could not write the screenshot {}{}", options.screenshot,
                   options.headless ? " (a headless run has no picture)" : "");
        return 1;
    }
    return 0;
}

}  // namespace eng
