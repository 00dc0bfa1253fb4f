#pragma once
// File permissions as a player meets them. The superuser reads and writes whatever the mode
// bits say, so a test of a read-only folder or an unreadable file runs its body in a child
// process that has given up the rights to pass over mode bits first (a plain user just forks).
// The child stays the same user, so it still reaches the build and content folders wherever
// the tests run (a fresh clone in a private temporary folder, say), and the mode bits of the
// folders and files a test prepares decide alone.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

// Drops the capabilities that let the superuser read, write and search past mode bits.
inline bool dropFileOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs `body` in the child; its answer (empty: all went well, else what went wrong) comes
// back through a pipe. A child that cannot drop its rights or dies says so.
inline std::string run(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string answer;
        if (::geteuid() == 0 && !dropFileOverrides())
            answer = "could not give up the superuser's file rights";
        else
            answer = body();
        (void)!::write(pipeFds[1], answer.data(), answer.size());
        ::close(pipeFds[1]);
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child died: " + answer;
    return answer;
}

// A folder the child may write into.
inline void letChildWrite(const std::filesystem::path& folder) { ::chmod(folder.c_str(), 0755); }

// A folder the child may read but not change.
inline void letChildOnlyRead(const std::filesystem::path& folder) { ::chmod(folder.c_str(), 0555); }

}  // namespace unprivileged
