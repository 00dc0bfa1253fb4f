/*
 * Reads the kernel's status text for this process and picks out the current and peak resident
 * sizes, in kilobytes.
 */
#include "engine/platform/ProcessMemory.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The number in a line like "VmRSS:\t  123456 kB".
std::optional<long> kilobytes(std::string_view line) {
    // Skips the label and padding; from_chars then stops at the first non-digit, so "VmRSS:\t
    // 123456 kB" gives 123456. A number too large for long gives nothing.
    std::size_t i = line.find_first_of("0123456789");
    if (i == std::string_view::npos) return std::nullopt;
    long v = 0;
    auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), v);
    if (ec != std::errc()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<ProcessMemory> ProcessMemory::parseStatus(std::string_view status) {
    std::optional<long> rss, peak;
    while (!status.empty()) {
        std::size_t nl = status.find('\n');
        std::string_view line = status.substr(0, nl);
        // A last line without a newline is still parsed, and the empty rest ends the loop.
        status = nl == std::string_view::npos ? std::string_view{} : status.substr(nl + 1);
        if (line.starts_with("VmRSS:")) rss = kilobytes(line);
        else if (line.starts_with("VmHWM:")) peak = kilobytes(line);
    }
    if (!rss) return std::nullopt;
    // Without a VmHWM figure the current size stands in for the peak.
    return ProcessMemory{*rss, peak ? *peak : *rss};
}

std::optional<ProcessMemory> ProcessMemory::read() {
#if defined(__linux__)
    std::ifstream in("/proc/self/status");
    if (!in) return std::nullopt;
    std::ostringstream text;
    // Streamed to the end, because files under /proc report a size of zero.
    text << in.rdbuf();
    return parseStatus(text.str());
#else
    return std::nullopt;
#endif
}

}  // namespace engine
