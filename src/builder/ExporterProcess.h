#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a text exporter as a separate process, so that a damaged or hostile work can crash
// or hang the exporter but never the caller: its output is capped, its time is limited,
// and it can be cancelled; on any of these it is killed with every process it started.
struct ExporterLimits {
    int seconds = 300;
    size_t outputBytes = size_t{256} << 20;
};

struct ExporterRun {
    enum Status { Finished, NotFound, Failed, Crashed, TimedOut, TooLarge, Cancelled } status = Failed;
    int exitCode = 0; // Finished and Failed
    int signal = 0;   // Crashed
    std::string output;
    std::string errors; // the start of what it wrote to stderr
};

// `environment` adds or replaces variables of this process's environment. `cancelled` is
// asked about ten times a second; `received` is told the output's size as it grows.
ExporterRun RunExporter(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& environment,
                        const ExporterLimits& limits, const std::function<bool()>& cancelled = {},
                        const std::function<void(size_t)>& received = {});
