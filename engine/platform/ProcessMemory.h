#pragma once
// The resident memory of this process, for soak runs and diagnostics. Only Linux reports it
// (from /proc/self/status); elsewhere the figures are absent.
#include <optional>
#include <string_view>

namespace engine {

struct ProcessMemory {
    long rssKb = 0;      // resident now
    long peakRssKb = 0;  // the most ever resident

    // The current figures, or nothing where the system does not tell them.
    static std::optional<ProcessMemory> read();
    // Parses the text of a /proc/<pid>/status file; nothing when VmRSS is missing.
    static std::optional<ProcessMemory> parseStatus(std::string_view status);
};

}  // namespace engine
