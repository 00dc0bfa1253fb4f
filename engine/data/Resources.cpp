/*
 * Turns resource paths into files under the content root and the extra roots, and returns their
 * text. Lookups on disk go through `below`, which rejects refused paths and builds one base path
 * per root; `resolve` probes those bases for files, while `listFolder` reads them as folders.
 * `loadText` puts a cache in front of `resolve`, so a change of roots has to empty that cache.
 */
#include "engine/data/Resources.h"

#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {


// The error_code overload makes a missing or unreadable path answer false instead of throwing;
// `isFile` relies on the same.
bool isDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Why a resource path may not be used, or empty when it may.
std::string_view refusal(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return "holds a NUL character";
    // Joining with an absolute path discards the left side: root_ / "/a/b" would be "/a/b",
    // outside every root.
    if (!path.empty() && path.front() == '/') return "is absolute";
    std::size_t start = 0;
    // Compares whole segments, so "ui/../x" is refused at its second segment while "a..b" passes.
    // The last segment ends at path.size(), which moves start past the size and ends the loop; an
    // empty path passes.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return "leaves the content folder";
        start = end + 1;
    }
    return {};
}

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::findContentRoot(const std::filesystem::path& exeDir,
                                                                std::string_view overrideDir) {
    if (!overrideDir.empty()) {
        std::filesystem::path dir(overrideDir);
        // A given folder that does not exist ends the search; it does not fall back to the default
        // places.
        if (isDirectory(dir)) return dir;
        engine::log::error(fmt::format("Content folder \"{}\" does not exist", overrideDir));
        return std::nullopt;
    }
    const std::filesystem::path candidates[] = {exeDir / "content", std::filesystem::path(KIPU_SOURCE_DIR) / "content"};
    for (const auto& dir : candidates)
        if (isDirectory(dir)) return dir;
    engine::log::error(fmt::format("No content folder beside {} or in {}", exeDir.string(), KIPU_SOURCE_DIR));
    return std::nullopt;
}

void Resources::setRoot(std::filesystem::path root) {
    root_ = std::move(root);
    // Keys hold only the resource path, not the root, so texts of the old root would otherwise
    // still be served.
    cache_.clear();
}

void Resources::addSearchRoot(std::filesystem::path root) {
    extraRoots_.push_back(std::move(root));
    cache_.clear();
}

std::optional<std::filesystem::path> Resources::findGeneratedRoot(const std::filesystem::path& exeDir) {
    std::filesystem::path dir = exeDir / "generated";
    if (isDirectory(dir)) return dir;
    return std::nullopt;
}

void Resources::setCaching(bool on) {
    caching_ = on;
    // Dropped so that switching caching on again later cannot bring back old texts.
    if (!on) cache_.clear();
}

std::vector<std::filesystem::path> Resources::below(std::string_view path) const {
    std::vector<std::filesystem::path> out;
    const std::string_view why = refusal(path);
    if (!why.empty()) {
        engine::log::warning(fmt::format("Resource path \"{}\" refused: it {}", path, why));
        return out;
    }
    const std::filesystem::path relative(path);
    out.push_back(root_ / relative);
    for (const auto& extra : extraRoots_) out.push_back(extra / relative);
    return out;
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path,
                                                        std::span<const std::string_view> extensions) const {
    if (path.empty()) return std::nullopt;
    // Root order outranks extension order: "a.txt" in the content root wins over "a.json" in an
    // extra root.
    for (const auto& base : below(path)) {
        for (const std::string_view ext : extensions) {
            std::filesystem::path candidate = base;
            // Appends to the name and replaces nothing: "quest.v2" is tried as "quest.v2.json".
            candidate += ext;
            if (isFile(candidate)) return candidate;
        }
        if (isFile(base)) return base;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) {
    if (caching_) {
        // The key is the path as asked for, so "languages" and "languages.json" are cached
        // separately. Misses and failed reads are not stored and are tried again on the next call.
        const auto hit = cache_.find(std::string(path));
        if (hit != cache_.end()) return hit->second;
    }
    const auto file = resolve(path, kTextExtensions);
    if (!file) return std::nullopt;  // a plain miss is the caller's to report
    std::string error;
    auto text = readWholeFile(*file, &error);
    if (!text) {
        engine::log::warning(fmt::format("Resource {} could not be read: {}", file->string(), error));
        return std::nullopt;
    }
    if (caching_) cache_[std::string(path)] = *text;
    return text;
}

bool Resources::exists(std::string_view path) const { return resolve(path, kTextExtensions).has_value(); }

std::vector<std::string> Resources::listFolder(std::string_view path) const {
    std::vector<std::string> names;
    for (const auto& dir : below(path)) {
        std::error_code ec;
        // A root without this folder sets ec, which skips the loop and leaves the other roots to
        // contribute.
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
        }
    }
    // std::unique removes only neighbouring duplicates, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace engine
