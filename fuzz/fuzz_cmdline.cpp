// Command-line parsing on arbitrary arguments (split at NUL bytes): a command line is
// understood or refused with a reason, and what is understood is safe to use - a limit of
// seconds gives a frame count without an undefined conversion, a window has a size.
#include <cmath>
#include <vector>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::text(data, size);
    std::vector<std::string> args;
    for (std::size_t from = 0; from <= input.size();) {
        std::size_t to = input.find('\0', from);
        if (to == std::string::npos) to = input.size();
        args.push_back(input.substr(from, to - from));
        from = to + 1;
    }
    CommandLine cl = CommandLine::parse(args);
    if (!cl.error.empty()) return 0;
    if (cl.seconds) {
        if (!std::isfinite(*cl.seconds) || *cl.seconds < 0 || *cl.seconds > CommandLine::kMaxSeconds) fuzz::fault();
        if (framesIn(*cl.seconds, 60) < 0) fuzz::fault();
    }
    if (cl.frames && *cl.frames < 0) fuzz::fault();
    if (cl.windowWidth < 64 || cl.windowHeight < 64) fuzz::fault();
    for (const std::string* value : {&cl.summary, &cl.record, &cl.replay, &cl.screenshot, &cl.contentDir, &cl.lang})
        if (value->find('\0') != std::string::npos) fuzz::fault();
    return 0;
}
