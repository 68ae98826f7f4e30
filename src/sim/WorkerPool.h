#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "sim/BattleRunner.h"

namespace sim {

// Plays jobs in worker processes, at most `options.jobs` at once: each battle is a fork of this
// process (whose game state is still untouched) that plays it and sends back its row through a
// pipe. A worker that dies gives a "crash" row with its signal or exit status; one that runs past
// `options.wallLimit` seconds is killed and gives a "hang" row. Neither stops the run.
class WorkerPool {
public:
    struct Progress {
        int done = 0, total = 0, failed = 0;
        double elapsed = 0;  // seconds since the start
    };
    using ProgressFn = std::function<void(const Progress&)>;

    explicit WorkerPool(const SimOptions& options) : options(options) {}

    // Returns the rows of every battle that finished, in job order. When `stop` becomes true
    // (Ctrl-C) no new battle starts, the running ones are killed and left out, and it returns.
    std::vector<BattleResult> Run(const std::vector<SimJob>& jobs, const std::atomic<bool>& stop,
                                  const ProgressFn& progress);

private:
    const SimOptions& options;
};

// The worker's side: plays the job (or crashes or hangs on the test hooks) and writes the row.
// Never returns.
[[noreturn]] void WorkerMain(const SimJob& job, const SimOptions& options, int fd);

}  // namespace sim
