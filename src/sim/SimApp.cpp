/*
 * Runs batches of simulated battles on a worker pool, merges the folders of earlier runs and
 * replays single battles. RunSim and MergeRuns both finish in WriteAll, which turns a list of
 * results into the CSV files, the report and the exit status. The first line of run.txt holds the
 * job arguments, and MergeRuns relies on it to tell whether folders belong to the same run. A
 * replay writes no result folder and prints its row to standard output, while messages and
 * progress go to standard error.
 */
#include "sim/SimApp.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/WindowPlatform.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "sim/BattleRunner.h"
#include "sim/SimReport.h"
#include "sim/SimResults.h"
#include "sim/WorkerPool.h"

#ifndef BRONYA_VERSION
#define BRONYA_VERSION "unknown"
#endif
#ifndef BRONYA_COMMIT
#define BRONYA_COMMIT "unknown"
#endif

namespace sim {
namespace {

namespace fs = std::filesystem;

// Seconds of game time a replayed battle stays on the screen once it is over.
constexpr double kReplayLinger = 3;

// Set from the signal handler and handed to the pool, so it is atomic. The handler does nothing
// more because very little is allowed inside one.
std::atomic<bool> stopRequested{false};
void OnStopSignal(int) { stopRequested = true; }

// Rounds to the nearest second and shows hours only when there are some: 65.4 gives 1:05 and 3725
// gives 1:02:05.
std::string Clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    return s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60)
                     : fmt::format("{}:{:02}", s / 60, s % 60);
}

void PrintProgress(const WorkerPool::Progress& p, bool tty) {
    static int lastShown = -1;
    // The rate is the average since the start. With 50 of 200 battles done in 25 s it is 2 per
    // second, which leaves 75 s, shown as 1:15, and fills 7 of the 30 bar cells. The zero checks
    // here and below cover the first moments and an empty job list.
    const double rate = p.elapsed > 0 ? p.done / p.elapsed : 0;
    const double left = rate > 0 ? (p.total - p.done) / rate : 0;
    constexpr int barW = 30;
    const int filled = p.total ? barW * p.done / p.total : barW;
    const std::string line =
        fmt::format("[{}{}] {}/{} battles, {:.2f}/s, {} left{}", std::string(filled, '#'),
                    std::string(barW - filled, '.'), p.done, p.total, rate, Clock(left),
                    p.failed ? fmt::format(", {} failed", p.failed) : "");
    if (tty) {
        // The carriage return redraws the line in place, and the escape code clears what a longer
        // previous line left behind.
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
    } else {
        // Not a terminal (a batch job's log): one line per tenth of the run.
        const int tenth = p.total ? 10 * p.done / p.total : 10;
        // Integer division makes the tenth change at every 20th battle of 200. Since lastShown
        // starts at -1, the first call prints too.
        if (tenth == lastShown) return;
        lastShown = tenth;
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Returns 1 when a battle crashed or hung, but only after everything is written, so the finished
// battles are kept. Reaching the time cap is not a failure.
int WriteAll(const fs::path& dir, const std::vector<BattleResult>& results, const SimOptions& o,
             const std::string& jobArgs, const std::string& commandLine, bool stopped) {
    WriteCsv(dir / "battles.csv", results);
    const Summary summary = Summarise(results);
    WriteSummaryCsv(dir / "summary.csv", summary);
    ReportInfo info;
    info.version = BRONYA_VERSION;
    info.commit = BRONYA_COMMIT;
    info.jobArguments = jobArgs;
    info.commandLine = commandLine;
    // The rows know which pilot played them, while the options of a merge may say otherwise. The
    // options serve only when there are no rows.
    info.pilot = results.empty() ? PilotName(o.pilot) : results.front().pilot;
    info.stopped = stopped;
    for (const BattleResult& r : results) info.failed += r.outcome == "crash" || r.outcome == "hang";
    WriteReport(dir / "report.html", summary, info);
    for (const BattleResult& r : results)
        if (r.outcome == "crash" || r.outcome == "hang")
            std::fprintf(stderr, "bronya-sim: battle %d (%s, %s, seed %llu) failed: %s: %s\n  to watch it: bronya-sim %s\n",
                         r.job.index, r.tank.c_str(), std::string(game::GameManager::GameModeName(r.job.mode)).c_str(),
                         static_cast<unsigned long long>(r.job.seed), r.outcome.c_str(), r.detail.c_str(),
                         ReplayArguments(jobArgs, r.job).c_str());
    std::fprintf(stderr, "bronya-sim: %zu battles written to %s\n", results.size(), (dir / "battles.csv").c_str());
    return info.failed > 0 ? 1 : 0;
}

// An existing folder is accepted: create_directories reports no error for it, so its return value
// is not used.
bool MakeDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "bronya-sim: cannot make the folder %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunSim(const SimOptions& o, const std::string& commandLine) {
    const fs::path dir = o.out;
    if (!MakeDir(dir)) return 1;
    const std::string jobArgs = JobArguments(o);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // first battle. The shard goes on a second line because the first must be identical in all
    // shards of a run.
    std::ofstream(dir / "run.txt", std::ios::binary)
        << jobArgs << '\n'
        << fmt::format("shard {}/{}\n", o.shard, o.shards);

    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    const std::vector<SimJob> jobs = ShardJobs(BuildJobs(o), o.shard, o.shards);
    const bool tty = isatty(STDERR_FILENO);
    WorkerPool pool(o);
    const std::vector<BattleResult> results = pool.Run(jobs, stopRequested, [&](const WorkerPool::Progress& p) {
        if (!o.quiet) PrintProgress(p, tty);
    });
    // Ends the progress line, which is redrawn without a newline.
    if (!o.quiet && tty) std::fputc('\n', stderr);
    // What the run cost, for the throughput figures: the workers' own processor time is the
    // honest measure on a shared machine, where wall time depends on the neighbours.
    rusage ru{};
    // The system counts only children that have ended and been waited for, so this has to come
    // after the pool's run.
    getrusage(RUSAGE_CHILDREN, &ru);
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    double gameTime = 0;
    for (const BattleResult& r : results) gameTime += r.gameTime;
    // For example, 120 battles in 360 s of processor time make 20 per processor-minute.
    std::fprintf(stderr, "bronya-sim: %zu battles, %.0f s of game time, %.1f s of worker processor time (%.1f battles per processor-minute)\n",
                 results.size(), gameTime, cpu, cpu > 0 ? results.size() * 60 / cpu : 0.0);
    // Read once, so that the message, the report and the exit status agree even if a signal
    // arrives while the files are being written.
    const bool stopped = stopRequested;
    if (stopped) std::fprintf(stderr, "bronya-sim: stopped; writing the %zu finished battles\n", results.size());
    const int status = WriteAll(dir, results, o, jobArgs, commandLine, stopped);
    // 130 is the shell's usual status for an interrupted program, 128 plus SIGINT's 2. It is
    // returned for SIGTERM as well and takes precedence over failed battles.
    return stopped ? 130 : status;
}

// Reads and checks all the folders before making the output folder, so a mismatch leaves nothing
// half written.
int MergeRuns(const std::vector<std::string>& dirs, const SimOptions& o, const std::string& commandLine) {
    std::string jobArgs;
    std::map<int, BattleResult> byJob;
    for (const std::string& d : dirs) {
        std::ifstream run(fs::path(d) / "run.txt");
        std::string args;
        if (!run || !std::getline(run, args)) {
            std::fprintf(stderr, "bronya-sim merge: %s has no run.txt: not a bronya-sim folder\n", d.c_str());
            return 1;
        }
        // The first folder sets the arguments that the others must repeat exactly.
        if (jobArgs.empty()) jobArgs = args;
        if (args != jobArgs) {
            std::fprintf(stderr, "bronya-sim merge: %s is another run (%s), not (%s)\n", d.c_str(), args.c_str(),
                         jobArgs.c_str());
            return 1;
        }
        std::vector<BattleResult> rows;
        std::string error;
        if (!ReadCsv(fs::path(d) / "battles.csv", rows, error)) {
            std::fprintf(stderr, "bronya-sim merge: %s\n", error.c_str());
            return 1;
        }
        for (BattleResult& r : rows) {
            // The same battle may appear in several folders as long as its rows agree. They are
            // compared as CSV text, the form in which they were stored.
            auto [it, fresh] = byJob.emplace(r.job.index, r);
            if (!fresh && CsvRow(it->second) != CsvRow(r)) {
                std::fprintf(stderr, "bronya-sim merge: battle %d differs between the folders\n", r.job.index);
                return 1;
            }
        }
    }
    const fs::path dir = o.out;
    if (!MakeDir(dir)) return 1;
    // Keeping the arguments on the first line lets a merged folder be merged again.
    std::ofstream(dir / "run.txt", std::ios::binary) << jobArgs << "\nmerged from " << dirs.size() << " folders\n";
    std::vector<BattleResult> all;
    // The map is ordered by job index, so the output does not depend on the order of the folders.
    for (auto& [index, r] : byJob) all.push_back(r);
    return WriteAll(dir, all, o, jobArgs, commandLine, false);
}

// Needs o.replay to be set and a job list that is not empty. A seed found in the list brings its
// own job with it; any other seed is played with the first job's settings.
int ReplayBattle(const SimOptions& o) {
    const std::vector<SimJob> jobs = BuildJobs(o);
    SimJob job = jobs.front();
    job.seed = *o.replay;
    for (const SimJob& j : jobs)
        if (j.seed == *o.replay) job = j;

    BattleResult r;
    if (o.replayHeadless) {
        r = RunBattle(job, o);
    } else {
        eng::AppOptions window;
        window.width = o.windowWidth;
        window.height = o.windowHeight;
        window.screenshot = o.screenshot;  // the window keeps its frames for it
        std::string error;
        std::unique_ptr<eng::Platform> platform = eng::CreateWindowPlatform(window, error);
        if (!platform) {
            std::fprintf(stderr, "bronya-sim: cannot open a window to watch the battle: %s (--headless replays it without one)\n",
                         error.c_str());
            return 1;
        }
        eng::App::InstallStopSignals();
        // Paced to the wall clock at the chosen speed; a battle that falls behind (a slow machine)
        // plays on without trying to catch up in a burst.
        using Clock = std::chrono::steady_clock;
        // Real time per step: 20 ms at speed 1, 10 ms at speed 2. The 0.02 has to match the fixed
        // step in RunBattle.
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(0.02 / o.speed));
        auto due = Clock::now();
        BattleWatch watch;
        watch.platform = platform.get();
        watch.linger = kReplayLinger;
        watch.afterStep = [&](eng::Scene& scene) {
            if (eng::App::StopRequested() || scene.GetInput().QuitRequested()) return false;
            // The next deadline counts from the previous one, not from now, so small oversleeps do
            // not add up and slow the battle.
            due += step;
            const auto now = Clock::now();
            if (due > now)
                std::this_thread::sleep_until(due);
            else
                due = now;
            return true;
        };
        std::fprintf(stderr, "bronya-sim: replaying %s, %s, seed %llu; close the window to stop\n",
                     DrivenTank(job, o.huntAsRabbit).c_str(),
                     std::string(game::GameManager::GameModeName(job.mode)).c_str(),
                     static_cast<unsigned long long>(job.seed));
        r = RunBattle(job, o, &watch);
        // Taken after RunBattle returns, so it comes after the linger time as well. A failed
        // screenshot ends the replay without printing the row.
        if (!o.screenshot.empty() && !platform->Screenshot(o.screenshot)) {
            std::fprintf(stderr, "bronya-sim: could not write the screenshot %s\n", o.screenshot.c_str());
            return 1;
        }
    }
    std::printf("%s\n%s\n", CsvHeader().c_str(), CsvRow(r).c_str());
    return r.outcome == "crash" ? 1 : 0;
}

}  // namespace sim
