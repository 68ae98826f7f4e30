/*
 * Plays each job in a forked child and gathers the rows the children send back through pipes. The
 * parent runs a single loop: fill the free places, wait briefly on the pipes, read what came,
 * settle workers that ended or ran too long, report progress. A worker's result counts when it
 * exits with status 0 and its row parses; otherwise a substitute row takes its place.
 */
#include "sim/WorkerPool.h"

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "sim/SimResults.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// The parent's record of one live worker. `data` gathers its row, which may arrive in pieces, and
// a pid of -1 marks the entry for removal.
struct Running {
    SimJob job;
    pid_t pid = -1;
    int fd = -1;
    Clock::time_point start;
    std::string data;
};

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Stands in for the row a worker did not deliver; figures not set here keep their defaults.
BattleResult Failed(const SimJob& job, const SimOptions& o, std::string outcome, std::string detail) {
    BattleResult r;
    r.job = job;
    r.tank = DrivenTank(job, o.huntAsRabbit);
    r.level = o.level;
    r.pilot = PilotName(BuildPilot());
    r.outcome = std::move(outcome);
    r.detail = std::move(detail);
    return r;
}

// Decodes a waitpid status: a worker that left through _exit(3) gives "exit status 3".
std::string StatusText(int status) {
    if (WIFSIGNALED(status)) return fmt::format("signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
    if (WIFEXITED(status)) return fmt::format("exit status {}", WEXITSTATUS(status));
    return "ended";
}

}  // namespace

void WorkerMain(const SimJob& job, const SimOptions& o, int fd) {
    // Ctrl-C is the parent's to handle; a worker is ended by it when needed.
    signal(SIGINT, SIG_IGN);
    // A fork inherits the parent's handlers, so the default is restored to let SIGTERM end the
    // worker.
    signal(SIGTERM, SIG_DFL);
    // The game's information lines would bury the progress line; its warnings and errors stay,
    // marked with the battle they come from.
    const uint64_t seed = job.seed;
    const bool tty = isatty(STDERR_FILENO);
    // On a terminal, "\r" and the erase sequence overwrite the progress line instead of printing
    // after it.
    eng::Log::SetSink([seed, tty](eng::LogLevel level, std::string_view message) {
        if (level == eng::LogLevel::Info) return;
        std::fprintf(stderr, "%s[battle seed %llu] %.*s%s\n", tty ? "\r" : "", static_cast<unsigned long long>(seed),
                     static_cast<int>(message.size()), message.data(), tty ? "\033[K" : "");
    });
    // Both test hooks act before the battle starts, so the parent gets no row from these jobs.
    if (Contains(o.crashJobs, job.index)) std::abort();
    if (Contains(o.hangJobs, job.index))
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    const BattleResult r = RunBattle(job, o);
    const std::string row = CsvRow(r) + "\n";
    size_t off = 0;
    // write may take just part of the row, so the rest is sent from `off` onwards.
    while (off < row.size()) {
        const ssize_t n = write(fd, row.data() + off, row.size() - off);
        // The nonzero status makes the parent record a crash.
        if (n <= 0) _exit(3);
        off += static_cast<size_t>(n);
    }
    // No destructors of the game's static state: the row is all that matters.
    _exit(0);
}

std::vector<BattleResult> WorkerPool::Run(const std::vector<SimJob>& jobs, const std::atomic<bool>& stop,
                                          const ProgressFn& progress) {
    std::vector<BattleResult> results;
    std::vector<Running> running;
    size_t next = 0;
    Progress p;
    p.total = static_cast<int>(jobs.size());
    const Clock::time_point t0 = Clock::now();
    auto report = [&] {
        p.elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        if (progress) progress(p);
    };
    auto finish = [&](Running& w, BattleResult r) {
        if (r.outcome == "crash" || r.outcome == "hang") ++p.failed;
        results.push_back(std::move(r));
        ++p.done;
    };

    // Each round tops up the workers first, so a place freed in one round is filled in the next.
    while (!stop && (next < jobs.size() || !running.empty())) {
        while (!stop && next < jobs.size() && static_cast<int>(running.size()) < options.jobs) {
            int fds[2];
            if (pipe(fds) != 0) break;
            const SimJob& job = jobs[next];
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                WorkerMain(job, options, fds[1]);
            }
            // The parent must drop its copy of the write end, or the pipe would not reach end of
            // file when the worker exits.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                break;  // try again once a worker has finished
            }
            running.push_back({job, pid, fds[0], Clock::now(), {}});
            // Advances after a successful fork, so a job whose fork failed is tried again.
            ++next;
        }

        std::vector<pollfd> pfds;
        // pfds[i] belongs to running[i], so the loop below marks entries and leaves erasing until
        // it is done.
        for (const Running& w : running) pfds.push_back({w.fd, POLLIN, 0});
        // The 100 ms timeout lets the loop check the time limit and `stop` even while the workers
        // are silent.
        poll(pfds.data(), pfds.size(), 100);
        for (size_t i = 0; i < running.size(); ++i) {
            Running& w = running[i];
            bool ended = false;
            // A hang-up can arrive with bytes still in the pipe; reading on until read returns 0
            // collects them first.
            if (pfds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = read(w.fd, buf, sizeof buf);
                if (n > 0)
                    w.data.append(buf, static_cast<size_t>(n));
                else
                    ended = true;  // end of file: the worker is gone or about to be
            }
            if (!ended && Clock::now() - w.start > std::chrono::duration<double>(options.wallLimit)) {
                // SIGKILL comes before waitpid, which would otherwise block on a worker that is
                // stuck.
                kill(w.pid, SIGKILL);
                waitpid(w.pid, nullptr, 0);
                close(w.fd);
                finish(w, Failed(w.job, options, "hang",
                                 fmt::format("killed after {} s of real time", options.wallLimit)));
                w.pid = -1;
                continue;
            }
            if (!ended) continue;
            int status = 0;
            waitpid(w.pid, &status, 0);
            close(w.fd);
            BattleResult r;
            // The final line end shows the row was not cut short; without it, even a status of 0
            // becomes a crash row.
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (clean && !w.data.empty() && w.data.back() == '\n' &&
                ParseCsvRow(w.data.substr(0, w.data.size() - 1), r)) {
                r.job = w.job;  // what the parent asked for is authoritative
                finish(w, std::move(r));
            } else {
                finish(w, Failed(w.job, options, "crash", StatusText(status)));
            }
            w.pid = -1;
        }
        running.erase(std::remove_if(running.begin(), running.end(), [](const Running& w) { return w.pid < 0; }),
                      running.end());
        report();
    }
    // Left over when `stop` ended the loop: these are killed and reaped without a result.
    for (Running& w : running) {
        kill(w.pid, SIGKILL);
        waitpid(w.pid, nullptr, 0);
        close(w.fd);
    }
    report();
    // Results were added in the order the workers finished.
    std::sort(results.begin(), results.end(),
              [](const BattleResult& a, const BattleResult& b) { return a.job.index < b.job.index; });
    return results;
}

}  // namespace sim
