#pragma once
// The game's content, read by resource path ("languages", "ui/quest", "sounds/SFX/coin")
// below the content folder and, after it, below any further search roots (the build's
// generated assets, which never live in the source tree).
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Resources {
public:
    Resources() = default;
    explicit Resources(std::filesystem::path root);

    // The content folder: `overrideDir` when given (it must exist); else "content" beside the
    // executable; else the source tree's "content". Nothing (and one error line) when none of
    // them is a folder.
    static std::optional<std::filesystem::path> findContentRoot(const std::filesystem::path& exeDir,
                                                                std::string_view overrideDir = {});

    void setRoot(std::filesystem::path root);  // also empties the cache
    const std::filesystem::path& root() const { return root_; }
    // A further folder searched after the content folder (and after roots added before it);
    // a file present in several roots is taken from the first. Also empties the cache.
    void addSearchRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& searchRoots() const { return extraRoots_; }
    // The folder of assets generated at build time: "generated" beside the executable, when
    // it exists.
    static std::optional<std::filesystem::path> findGeneratedRoot(const std::filesystem::path& exeDir);

    // Extensions tried, in order, before the exact name, for text resources.
    static constexpr std::string_view kTextExtensions[] = {".json", ".xml", ".txt"};

    // The whole file a resource path names. A path is relative to the content folder, with
    // "/" between folders; absolute paths and ".." are refused with a warning. A resource
    // that is simply missing gives nothing without a warning, so the caller can say what
    // was missing in its own words.
    std::optional<std::string> loadText(std::string_view path);
    // Whether loadText would find a file.
    bool exists(std::string_view path) const;
    // The file for `path`, trying each of `extensions` in order and then the exact name.
    std::optional<std::filesystem::path> resolve(std::string_view path,
                                                 std::span<const std::string_view> extensions) const;
    // Names (with extensions) of the files directly in a folder, sorted, over every root
    // (a name present in several roots is listed once); "" is the root.
    std::vector<std::string> listFolder(std::string_view path) const;

    // Texts are cached by path once read (content does not change while the game runs).
    void setCaching(bool on);
    void clearCache() { cache_.clear(); }

private:
    // `path` below each root in search order; empty when the path is refused.
    std::vector<std::filesystem::path> below(std::string_view path) const;

    std::filesystem::path root_;
    std::vector<std::filesystem::path> extraRoots_;
    bool caching_ = true;
    std::unordered_map<std::string, std::string> cache_;
};

}  // namespace engine
