#pragma once
// The persistent data folder and whole-file access to it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

struct IoResult {
    bool ok = true;
    std::string error;  // empty on success, else what failed and the system's reason
    explicit operator bool() const { return ok; }
};

// Every operation takes a path: a relative one is taken inside the data folder
// ("SaveGameNew.dat"), an absolute one is used as it is (persistentDataPath() +
// "/SaveGameNew.dat" names the same file). The data folder itself is created when something
// is first written into it. Failures log one line and come back as false / nothing.
class Storage {
public:
    Storage();  // the default folder for this user
    explicit Storage(std::filesystem::path folder);

    // `--data-dir` when given; else $XDG_DATA_HOME/kipu when that is an absolute path;
    // else ~/.local/share/kipu.
    static std::filesystem::path defaultFolder(std::string_view dataDirOverride = {});
    // The same rule with the environment passed in (null = unset).
    static std::filesystem::path defaultFolder(std::string_view dataDirOverride, const char* xdgDataHome,
                                               const char* home);

    void setFolder(std::filesystem::path folder);  // a relative folder is made absolute now
    const std::filesystem::path& folder() const { return folder_; }
    // The folder as text, without a trailing "/", so that file names are appended as "/name".
    std::string persistentDataPath() const;
    std::filesystem::path pathOf(const std::filesystem::path& path) const;

    std::optional<std::string> readFile(const std::filesystem::path& path) const;
    // The same without the log line: on failure `error` says why ("Permission denied").
    std::optional<std::string> readFile(const std::filesystem::path& path, std::string& error) const;
    // Truncates and writes in place: a crash midway leaves a damaged file. Use atomicReplace
    // for anything that must survive.
    bool writeFile(const std::filesystem::path& path, std::string_view data);
    // Writes a temporary file beside the target, flushes it to the disk and renames it over
    // the target, so the target holds either its old or its new content, never a mix. On
    // failure the temporary file is removed and the target is untouched.
    // `quiet` leaves the log line to the caller, which has more to say about the failure.
    IoResult atomicReplace(const std::filesystem::path& path, std::string_view data, bool quiet = false);
    bool exists(const std::filesystem::path& path) const;  // a file (not a folder) is there
    bool folderExists(const std::filesystem::path& path) const;
    bool createFolder(const std::filesystem::path& path);  // with its parents; true if it exists after
    bool remove(const std::filesystem::path& path);        // true when a file was removed
    // Replaces `to`. When both are names of one file (hard links), `from` goes and `to` stays.
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);  // replaces `to` atomically
    // Makes `to` hold what `from` holds now, atomically: a hard link where the folder allows
    // it (cheap; a later atomic replace of `from` leaves `to` untouched), else a copy.
    bool keepAs(const std::filesystem::path& from, const std::filesystem::path& to);

    // The temporary files that atomic writes of `target` left beside it: a write killed
    // midway leaves one. A temporary is stale when the process that wrote it is gone (or it
    // is older than an hour, whoever wrote it); the others may be a write in progress.
    struct Temporary {
        std::filesystem::path path;
        long pid = 0;  // the writer
        bool stale = false;
    };
    std::vector<Temporary> temporariesOf(const std::filesystem::path& target) const;
    // Removes the stale temporaries of `target`; how many went.
    int removeStaleTemporaries(const std::filesystem::path& target);

private:
    bool prepareParent(const std::filesystem::path& file, std::string& error);

    std::filesystem::path folder_;
};

}  // namespace engine
