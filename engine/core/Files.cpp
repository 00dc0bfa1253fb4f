/*
 * Reads files through raw descriptors that a scoped owner closes, turning failed system calls into
 * error text or fallbacks instead of exceptions.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

std::string errnoText(int err) { return std::strerror(err); }

FileDescriptor::~FileDescriptor() {
    // Negative means the open failed or close() already ran.
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    const int r = ::close(fd_);
    // Reset even on failure, so the destructor cannot close a number since reused.
    fd_ = -1;
    return r == 0 ? 0 : errno;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    // If this fails too, the path comes back empty.
    return std::filesystem::current_path(ec);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* error) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (error) *error = errnoText(errno);
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errnoText(errno);
            return std::nullopt;
        }
        // Reads may be short, so only n bytes count: 70000 bytes may arrive as 65536, then 4464,
        // then 0.
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

}  // namespace engine
