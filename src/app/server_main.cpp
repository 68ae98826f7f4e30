// bronya-server: the dedicated server of the online arena. Runs the engine headless at the fixed
// step in real time, logs to standard output and stops cleanly on SIGINT or SIGTERM.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/net/NetGame.h"

namespace {

// One line on the time the last steps took: median, 99th percentile and the longest, in ms.
void LogStepTimes(std::vector<double>& ms) {
    if (ms.empty()) return;
    const auto at = [&](double q) {
        auto it = ms.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(ms.size() - 1));
        std::nth_element(ms.begin(), it, ms.end());
        return *it;
    };
    const double median = at(0.5), p99 = at(0.99);
    const double longest = *std::max_element(ms.begin(), ms.end());
    eng::Log::Info("ticks: {} steps, median {:.3f} ms, p99 {:.3f} ms, longest {:.3f} ms", ms.size(), median, p99,
                   longest);
}

}  // namespace

int main(int argc, char** argv) {
    eng::App::InstallStopSignals();
    const std::string program = argc > 0 ? argv[0] : "bronya-server";
    const auto parsed = eng::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(eng::ServerUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     eng::ServerUsage(program).c_str());
        return 2;
    }
    const eng::ServerOptions& options = parsed.options;
    eng::Log::SetSink([](eng::LogLevel level, std::string_view message) {
        static const char* names[] = {"info", "warning", "error"};
        std::printf("[%s] %.*s\n", names[static_cast<int>(level)], static_cast<int>(message.size()),
                    message.data());
        std::fflush(stdout);
    });
    if (!options.dataDir.empty()) {
        if (std::string why = eng::PreferenceStore::PrepareDataDirectory(options.dataDir); !why.empty()) {
            eng::Log::Error("--data-dir {}: {}", options.dataDir, why);
            return 2;
        }
    }

    eng::HeadlessPlatform platform;
    eng::Engine engine(platform);
    engine.Start();
    eng::Log::Info("server starting on {}:{} for at most {} players", options.bind, options.port,
                   options.maxPlayers);
    if (!game::NetGame::BootServer(engine.GetScene(), options.bind, static_cast<uint16_t>(options.port),
                                   options.maxPlayers, options.statusSeconds, options.perAddress))
        return 1;

    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(eng::Time::kFixedStep));
    // How long each step takes, logged with the status line's period as "ticks: ...".
    const int stepsPerReport = std::max(1, static_cast<int>(options.statusSeconds / eng::Time::kFixedStep + 0.5));
    std::vector<double> stepMs;
    stepMs.reserve(static_cast<size_t>(stepsPerReport));
    auto next = Clock::now();
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (eng::App::StopRequested()) break;
        const auto begin = Clock::now();
        engine.Frame(eng::Time::kFixedStep);
        stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (static_cast<int>(stepMs.size()) >= stepsPerReport) {
            LogStepTimes(stepMs);
            stepMs.clear();
        }
        next += step;
        std::this_thread::sleep_until(next);
    }
    // Tell the clients (a disconnect reaches them within a quarter of a second).
    if (eng::NetworkManager* m = game::NetGame::Transport()) m->Shutdown(true);
    eng::Log::Info("server stopped");
    return 0;
}
