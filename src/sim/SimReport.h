#pragma once

#include <filesystem>
#include <string>

#include "sim/SimResults.h"

namespace sim {

// What the report page says about the run that made it.
struct ReportInfo {
    std::string version;
    std::string commit;
    std::string jobArguments;  // the options that decide the battles
    std::string commandLine;   // as typed, for the record
    std::string pilot;         // who drove the player's tank
    int failed = 0;
    bool stopped = false;      // stopped early (Ctrl-C): the figures cover the finished battles
};

// A tank whose win-rate interval lies wholly above (+1) or below (-1) the median, else 0.
int Flag(const Series& tank, double median);

// One self-contained HTML page: the run's record, the per-tank chart with interval bars, the
// per-mode chart and the tank x mode heat map, all inline SVG; no script, nothing fetched.
std::string ReportHtml(const Summary& s, const ReportInfo& info);
void WriteReport(const std::filesystem::path& file, const Summary& s, const ReportInfo& info);

}  // namespace sim
