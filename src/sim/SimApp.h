#pragma once

#include <string>
#include <vector>

#include "sim/SimJobs.h"

namespace sim {

// `bronya-sim ...`: plays this shard's jobs and writes battles.csv, summary.csv, run.txt and
// report.html into options.out. Returns the exit status (0; 1 when some battle failed or nothing
// could be written; 130 when stopped by Ctrl-C after writing what was finished).
int RunSim(const SimOptions& options, const std::string& commandLine);
// `bronya-sim merge DIR...`: combines the battles of the shards of one run into options.out.
int MergeRuns(const std::vector<std::string>& dirs, const SimOptions& options, const std::string& commandLine);
// `--replay SEED`: the one battle, played in this process, printed as its row.
int ReplayBattle(const SimOptions& options);

}  // namespace sim
