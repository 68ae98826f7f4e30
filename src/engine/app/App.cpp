#include "engine/app/App.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "engine/app/FramePacer.h"
#include "engine/app/FrameStats.h"
#include "engine/app/WindowPlatform.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"
#include "engine/render/PngWriter.h"

namespace eng {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Only async-signal-safe work here: record the first signal; end at once on the second.
void OnStopSignal(int sig) {
    if (stopSignal != 0) _exit(128 + sig);
    stopSignal = sig;
}

// Stops after a signal: what the store holds is written (every change is saved at once, so this
// is normally nothing) and the run ends with status 0.
int StopBySignal(const char* during) {
    Log::Info("stopping on signal {} ({})", static_cast<int>(stopSignal), during);
    DevicePrefs().SaveIfChanged();
    return 0;
}

}  // namespace

bool App::StopRequested() {
    return stopSignal != 0;
}

int App::StopSignal() {
    return stopSignal;
}

void App::InstallStopSignals() {
    struct sigaction sa = {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking call returns EINTR, so the caller sees the flag
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int App::RenderStill(const AppOptions& options, const std::function<void(Scene&)>& build, int size,
                     const std::string& pngPath) {
    InstallStopSignals();
    // Drawn at about 1024 pixels (never more than 8 times the size), then shrunk.
    const int factor = std::clamp(1024 / std::max(size, 1), 1, 8);
    AppOptions window = options;
    window.width = window.height = size * factor;
    window.fullscreen = false;
    window.screenshot = pngPath;  // keeps the presented frames
    std::string error;
    std::unique_ptr<Platform> platform = CreateWindowPlatform(window, error);
    if (!platform) {
        Log::Error("cannot open a window to draw {}: {}", pngPath, error);
        return 1;
    }
    Engine engine(*platform);
    engine.GetScene().OnLoaded(build);
    engine.Start();
    // The first frame starts every component; the next ones draw the settled scene.
    for (int frame = 0; frame < 3 && !StopRequested(); ++frame) engine.Frame(kHeadlessFrameTime);
    if (StopRequested()) {
        Log::Error("stopped by signal {} before {} was written", StopSignal(), pngPath);
        return 1;
    }

    Picture frame;
    if (!platform->CopyLastFrame(frame) || frame.width < size * factor || frame.height < size * factor) {
        Log::Error("no frame of {}x{} pixels was drawn for {}", size * factor, size * factor, pngPath);
        return 1;
    }
    const Picture picture = frame.Shrunk(factor);
    if (!PngWriter::WriteBottomUp(pngPath, size, size, picture.rgba)) {
        Log::Error("could not write {}", pngPath);
        return 1;
    }
    return 0;
}

int App::Run(const AppOptions& options, const std::function<void(Scene&)>& boot) {
    InstallStopSignals();
    if (StopRequested()) return StopBySignal("before start-up");

    const std::filesystem::path dataDir = PreferenceStore::DataDirectory(options.dataDir);
    if (std::string why = PreferenceStore::PrepareDataDirectory(dataDir); !why.empty()) {
        if (!options.dataDir.empty()) {
            Log::Error("--data-dir {}: {}", options.dataDir, why);
            return 2;
        }
        Log::Warn("data directory {}: {}; progress will not be saved", dataDir.string(), why);
    }
    OpenDevicePrefs(dataDir / "prefs.json");
    if (StopRequested()) return StopBySignal("while reading the preferences");

    std::unique_ptr<Platform> platform;
    if (options.headless) {
        platform = std::make_unique<HeadlessPlatform>();
    } else {
        std::string error;
        platform = CreateWindowPlatform(options, error);
        if (!platform) {
            if (StopRequested()) return StopBySignal("while opening the window");
            Log::Error("cannot open the game window: {}", error);
            return 1;
        }
    }
    if (StopRequested()) return StopBySignal("while opening the window");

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
    // Headless frames follow the clock when the run has no end of its own, and always online,
    // where the server's clock rules (fire intervals, driving speed).
    const bool paced = options.headless && (options.frames < 0 || !options.server.empty());
    FramePacer pacer;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (StopRequested()) return StopBySignal("in the main loop");
        if (engine.GetScene().GetInput().QuitRequested()) break;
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
        if (!options.headless && !options.offscreen) {  // off screen: as fast as it goes
            const int cap = FramePacer::EffectiveCap(options.frameCap, engine.GetScene().TargetFrameRate(),
                                                     platform->DisplayRefreshRate(), platform->Hidden());
            std::this_thread::sleep_until(pacer.Next(Clock::now(), cap));
        }
    }
    if (StopRequested()) return StopBySignal("in the last frame");

    if (!options.screenshot.empty() && !platform->Screenshot(options.screenshot)) {
        Log::Error("could not write the screenshot {}", options.screenshot);
        return 1;
    }
    return 0;
}

}  // namespace eng
