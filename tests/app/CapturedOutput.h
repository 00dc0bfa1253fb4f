/*
 * Runs a callable with descriptors 1 and 2 pointed at temporary files, then puts the old ones back
 * and returns its exit code with both texts. Output that bypasses stdio is caught too.
 */
#pragma once
// What a command prints: standard output and error are sent to files while it runs.
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

struct CapturedOutput {
    int code = 0;
    std::string out;
    std::string err;
};

inline CapturedOutput captureOutput(const std::function<int()>& command) {
    auto slurp = [](std::FILE* f) {
        std::string text;
        std::rewind(f);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
        return text;
    };
    // Text buffered earlier would otherwise land in the capture files.
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int savedOut = ::dup(1);
    const int savedErr = ::dup(2);
    ::dup2(::fileno(out), 1);
    ::dup2(::fileno(err), 2);
    CapturedOutput result;
    result.code = command();
    // Flushed before the descriptors go back, or buffered text would miss the files.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}
