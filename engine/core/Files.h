#pragma once
// Whole-file reading and the few descriptor helpers every file user needs. No folder policy
// here: the data folder and atomic saves are the platform's storage.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The folder of the running executable; the current folder when it cannot be found.
std::filesystem::path executableDir();

// The whole file, byte for byte. Nothing when it cannot be read; `error` (if given) then
// says why. Logs nothing: callers decide whether a missing file is worth a line.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* error = nullptr);

// The system's text for an errno value.
std::string errnoText(int err);

// Closes a descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error close() gives (a late write error shows up here).
    int close();

private:
    int fd_;
};

}  // namespace engine
