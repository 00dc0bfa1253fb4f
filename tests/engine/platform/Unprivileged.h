#pragma once
// File permissions as a player meets them. The superuser reads and writes whatever the mode
// bits say, so a test of a read-only folder or an unreadable file runs its body in a child
// process that has dropped to the "nobody" user first (a plain user just forks).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

inline constexpr uid_t kNobody = 65534;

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
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            answer = "could not drop to nobody";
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

// A folder the child may write into (owned by it when the tests run as the superuser).
inline void letChildWrite(const std::filesystem::path& folder) {
    if (::geteuid() == 0) {
        for (auto& e : std::filesystem::recursive_directory_iterator(folder)) (void)!::chown(e.path().c_str(), kNobody, kNobody);
        (void)!::chown(folder.c_str(), kNobody, kNobody);
    }
    ::chmod(folder.c_str(), 0755);
}

// A folder the child may read but not change.
inline void letChildOnlyRead(const std::filesystem::path& folder) {
    if (::geteuid() == 0) (void)!::chown(folder.c_str(), 0, 0);
    ::chmod(folder.c_str(), 0555);
}

}  // namespace unprivileged
