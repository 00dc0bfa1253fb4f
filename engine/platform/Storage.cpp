#include "engine/platform/Storage.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

using Fd = FileDescriptor;

// Writes everything, resuming after partial writes and interruptions; 0 or the errno.
int writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // write() may take fewer bytes than asked. If 4096 of 10000 went out, the next round
        // offers the remaining 5904.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Compares whole path components, so "/data/game2" is not inside "/data/game", though the two
// share a text prefix. "." and ".." are resolved in the text alone, without following symbolic
// links. The folder itself counts as inside.
bool isInside(const std::filesystem::path& p, const std::filesystem::path& folder) {
    const auto a = p.lexically_normal();
    const auto b = folder.lexically_normal();
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // trailing "/" of the folder
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// ".<name>.tmp-<pid>-<n>": the writer's process id in the name tells a write in progress
// from one a killed process left behind.
std::string temporaryPrefix(const std::filesystem::path& target) {
    return fmt::format(".{}.tmp-", target.filename().string());
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = target.parent_path();
    tmp /= fmt::format("{}{}-{}", temporaryPrefix(target), ::getpid(), counter++);
    return tmp;
}

// The writer's process id from the rest of a temporary's name ("<pid>-<n>"), or 0.
long writerOf(std::string_view rest) {
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return std::stol(std::string(rest.substr(0, dash)));
}

bool processRuns(long pid) {
    if (pid == ::getpid()) return true;
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The same file under two names (hard links), not the same name spelt twice.
bool otherNameOfSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {}, sb {};
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
    if (sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino) return false;
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a.parent_path(), ec1) / a.filename();
    const auto cb = std::filesystem::weakly_canonical(b.parent_path(), ec2) / b.filename();
    return !ec1 && !ec2 && ca != cb;
}

}  // namespace

// Neither constructor creates the folder; it comes into being with the first write that needs it.
Storage::Storage() { setFolder(defaultFolder()); }
Storage::Storage(std::filesystem::path folder) { setFolder(std::move(folder)); }

void Storage::setFolder(std::filesystem::path folder) {
    // Fixed once, so that later changes of the current folder cannot move the data.
    std::error_code ec;
    auto absolute = std::filesystem::absolute(folder, ec);
    folder_ = ec ? std::move(folder) : std::move(absolute);
}

std::filesystem::path Storage::defaultFolder(std::string_view dataDirOverride) {
    return defaultFolder(dataDirOverride, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// The first usable source wins: the override, an absolute XDG_DATA_HOME, HOME, the user's passwd
// entry, then a folder under the current one. The environment comes in as arguments, so the choice
// can be tried without changing the process.
std::filesystem::path Storage::defaultFolder(std::string_view dataDirOverride, const char* xdgDataHome,
                                             const char* home) {
    if (!dataDirOverride.empty()) return std::filesystem::path(dataDirOverride);
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "kipu";
    std::string homeDir = home ? home : "";
    // An empty HOME is treated like an unset one.
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) {
        engine::log::warning("No home folder: keeping data in ./kipu-data");
        return std::filesystem::path("kipu-data");
    }
    return std::filesystem::path(homeDir) / ".local" / "share" / "kipu";
}

std::string Storage::persistentDataPath() const {
    std::string text = folder_.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // Trailing slashes go, but a lone "/" is kept, since an empty text would no longer name the
    // root.
    return text;
}

std::filesystem::path Storage::pathOf(const std::filesystem::path& path) const {
    return path.is_absolute() ? path : folder_ / path;
}

// On success `error` is left untouched; rename() relies on that to tell a folder problem from a
// failed system call.
bool Storage::prepareParent(const std::filesystem::path& file, std::string& error) {
    const auto parent = file.parent_path();
    std::error_code ec;
    if (std::filesystem::is_directory(parent, ec)) return true;
    // Only the data folder (and folders inside it) come into being on demand; elsewhere a
    // missing folder is the caller's mistake.
    if (!isInside(parent, folder_)) {
        error = "folder " + parent.string() + " does not exist";
        return false;
    }
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "could not create folder " + parent.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<std::string> Storage::readFile(const std::filesystem::path& path) const {
    const auto file = pathOf(path);
    std::string error;
    auto data = readWholeFile(file, &error);
    if (!data) engine::log::warning(fmt::format("Could not read {}: {}", file.string(), error));
    return data;
}

std::optional<std::string> Storage::readFile(const std::filesystem::path& path, std::string& error) const {
    return readWholeFile(pathOf(path), &error);
}

// Writes in place: O_TRUNC drops the old content before the new arrives, and nothing is flushed to
// disk. Use atomicReplace where the old file must survive a failure.
bool Storage::writeFile(const std::filesystem::path& path, std::string_view data) {
    const auto file = pathOf(path);
    std::string error;
    if (prepareParent(file, error)) {
        Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        int err = fd.get() < 0 ? errno : writeAll(fd.get(), data);
        if (fd.get() >= 0) {
            const int closeErr = fd.close();
            // The first error is the one reported; an error from close() counts only if the
            // writing went well.
            if (!err) err = closeErr;
        }
        if (!err) return true;
        error = errnoText(err);
    }
    engine::log::error(fmt::format("Could not write {}: {}", file.string(), error));
    return false;
}

IoResult Storage::atomicReplace(const std::filesystem::path& path, std::string_view data, bool quiet) {
    const auto target = pathOf(path);
    auto fail = [&](const std::string& what) {
        IoResult r{false, fmt::format("could not replace {}: {}", target.string(), what)};
        if (!quiet) engine::log::error(r.error);
        return r;
    };
    std::string error;
    if (!prepareParent(target, error)) return fail(error);

    std::filesystem::path tmp;
    int fdNumber = -1;
    for (int attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
        tmp = temporaryBeside(target);
        fdNumber = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fdNumber < 0 && errno != EEXIST) break;
    }
    if (fdNumber < 0) return fail("could not create a temporary file: " + errnoText(errno));
    Fd fd(fdNumber);

    auto abandon = [&](const std::string& step, int err) {
        ::unlink(tmp.c_str());
        return fail(step + ": " + errnoText(err));
    };
    if (const int err = writeAll(fd.get(), data)) return abandon("write", err);
    if (::fsync(fd.get()) != 0) return abandon("flush to disk", errno);
    if (const int err = fd.close()) return abandon("close", err);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon("rename over the old file", errno);

    // Make the rename itself durable. The new content is already in place, so a failure here
    // is worth a line but not a failed save.
    const auto parent = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    Fd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0)
        engine::log::warning(fmt::format("Could not flush folder {}: {}", parent.string(), errnoText(errno)));
    return {};
}

// True for regular files only, so a folder of that name gives false, as does a path that cannot be
// examined.
bool Storage::exists(const std::filesystem::path& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(pathOf(path), ec);
}

bool Storage::folderExists(const std::filesystem::path& path) const {
    std::error_code ec;
    return std::filesystem::is_directory(pathOf(path), ec);
}

// Succeeds if the folder is already there. Unlike prepareParent it also creates folders outside
// the data folder.
bool Storage::createFolder(const std::filesystem::path& path) {
    const auto dir = pathOf(path);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::log::error(fmt::format("Could not create folder {}: {}", dir.string(), ec.message()));
        return false;
    }
    return true;
}

bool Storage::remove(const std::filesystem::path& path) {
    const auto file = pathOf(path);
    // A missing file gives false without a log line; only a failed removal is logged.
    if (!exists(file)) return false;
    if (::unlink(file.c_str()) == 0) return true;
    engine::log::error(fmt::format("Could not remove {}: {}", file.string(), errnoText(errno)));
    return false;
}

bool Storage::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto a = pathOf(from);
    const auto b = pathOf(to);
    std::string error;
    if (prepareParent(b, error)) {
        // Two names of one file: rename() does nothing and succeeds, so the first name is
        // taken away by hand.
        if (otherNameOfSameFile(a, b)) {
            if (::unlink(a.c_str()) == 0) return true;
        } else if (::rename(a.c_str(), b.c_str()) == 0) {
            return true;
        }
    }
    if (error.empty()) error = errnoText(errno);
    engine::log::error(fmt::format("Could not rename {} to {}: {}", a.string(), b.string(), error));
    return false;
}

// Holds the whole file in memory between the read and the write. The target is not touched unless
// the read succeeded.
bool Storage::copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto data = readFile(from);
    return data && atomicReplace(to, *data).ok;
}

bool Storage::keepAs(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto source = pathOf(from);
    const auto target = pathOf(to);
    // A second name for the same file costs no copy and no flush of its data; the rename makes
    // it appear whole. Folders that refuse links get a real copy.
    struct stat s {}, t {};
    if (::stat(source.c_str(), &s) == 0 && ::stat(target.c_str(), &t) == 0 && s.st_dev == t.st_dev &&
        s.st_ino == t.st_ino)
        return true;  // `to` is already another name of this very file
    const auto tmp = temporaryBeside(target);
    if (::link(source.c_str(), tmp.c_str()) == 0) {
        const bool renamed = ::rename(tmp.c_str(), target.c_str()) == 0;
        // Should `to` have become a name of the same file meanwhile (another game saving at
        // once), rename() succeeded without taking the temporary name away.
        ::unlink(tmp.c_str());
        if (renamed) return true;
    }
    return copyFile(from, to);
}

std::vector<Storage::Temporary> Storage::temporariesOf(const std::filesystem::path& path) const {
    const auto target = pathOf(path);
    const std::string prefix = temporaryPrefix(target);
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<Temporary> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = writerOf(std::string_view(name).substr(prefix.size()));
        if (pid <= 0) continue;  // not a name this class makes
        std::error_code timeEc;
        const auto written = it->last_write_time(timeEc);
        const bool old = !timeEc && now - written > std::chrono::hours(1);
        found.push_back({it->path(), pid, old || !processRuns(pid)});
    }
    std::sort(found.begin(), found.end(), [](const Temporary& a, const Temporary& b) { return a.path < b.path; });
    return found;
}

int Storage::removeStaleTemporaries(const std::filesystem::path& target) {
    int removed = 0;
    for (const auto& t : temporariesOf(target)) {
        if (!t.stale) continue;
        if (::unlink(t.path.c_str()) == 0) {
            ++removed;
            engine::log::info(fmt::format("Removed {}, left by an interrupted write", t.path.string()));
        } else {
            engine::log::warning(fmt::format("Could not remove {}: {}", t.path.string(), errnoText(errno)));
        }
    }
    return removed;
}

}  // namespace engine
