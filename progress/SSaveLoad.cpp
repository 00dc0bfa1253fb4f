#include "progress/SSaveLoad.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>

#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/LegacySaveBinding.h"
#include "progress/SGamePackageSaveNew.h"

namespace {

using State = SSaveLoad::Report::State;
using FileReport = SSaveLoad::Report::File;

// The record last saved or loaded; a world service so that each world has its own.
struct SaveLoadState {
    SGamePackageSaveNew* lastRecord = nullptr;
};

SaveLoadState& state() { return engine::World::current().service<SaveLoadState>(); }
engine::Storage& storage() { return engine::World::current().storage(); }
std::string pathOf(const char* name) { return storage().persistentDataPath() + name; }

// The save and its backups, newest first: the order in which a start tries them.
constexpr std::array<const char*, 3> kGenerations = {SSaveLoad::kFileName, SSaveLoad::kBackupName,
                                                     SSaveLoad::kOlderBackupName};
// The names files are moved aside under: "<file>.<what>-<time>".
constexpr std::array<const char*, 3> kAsideKinds = {"damaged", "unreadable", "folder"};

std::string stamp() {
    engine::DateTime now = engine::DateTime::now();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year(), now.month(), now.day(), now.hour(),
                       now.minute(), now.second());
}

// Keeps a bad file (or a folder in a file's place) for whoever wants to look at it later;
// never overwrites an earlier one. Empty when it could not be moved (logged by the storage).
std::string setAside(const std::string& path, const char* what) {
    std::string target = path + "." + what + "-" + stamp();
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n)
        target = path + "." + what + "-" + stamp() + "-" + std::to_string(n);
    return storage().rename(path, target) ? target : std::string();
}

// Moves a bad file aside and says so in one line: `problem` is what is wrong with it.
void setAsideAndSay(const std::string& path, const std::string& problem, const char* what) {
    std::string kept = setAside(path, what);
    if (kept.empty())
        engine::log::error("Save: {} {}; it could not be moved aside and stays where it is", path, problem);
    else
        engine::log::error("Save: {} {}; it is kept as {}", path, problem, kept);
}

// One candidate of a start: what the file is, and its record when it is good.
struct Candidate {
    FileReport report;
    std::unique_ptr<SGamePackageSaveNew> record;
};

// What is at `path`, without changing it. `read` turns the content into a record.
template <class Read>
Candidate inspect(const std::string& path, Read read) {
    Candidate c;
    c.report.path = path;
    if (storage().folderExists(path)) {
        c.report.state = State::Folder;
        c.report.detail = "is a folder, not a file";
        return c;
    }
    if (!storage().exists(path)) return c;
    std::string error;
    auto content = storage().readFile(path, error);
    if (!content) {
        c.report.state = State::Unreadable;
        c.report.detail = "cannot be read (" + error + ")";
        return c;
    }
    read(*content, c);
    c.report.state = c.record ? State::Good : State::Damaged;
    return c;
}

Candidate inspectSave(const std::string& path, const SGamePackageSaveNew* base) {
    return inspect(path, [&](const std::string& content, Candidate& c) {
        SSaveLoad::Parsed p = SSaveLoad::parse(content, base, path);
        c.report.detail = p.why;
        c.report.checksummed = p.checksummed;
        c.report.fixes = std::move(p.fixes);
        c.record = std::move(p.record);
    });
}

Candidate inspectLegacy(const std::string& path) {
    return inspect(path, [&](const std::string& content, Candidate& c) {
        auto parsed = readLegacySave(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
        if (!parsed) {
            c.report.detail = "could not be converted (" + parsed.error() + ")";
            return;
        }
        auto record = std::make_unique<SGamePackageSaveNew>();
        record->applyLegacy(parsed.value());
        c.report.fixes = record->keepInRange();
        c.record = std::move(record);
    });
}

// The whole folder as a start sees it. `source` is the candidate a start loads: the save,
// then its backups, then the legacy file; none when none of them is good.
struct Folder {
    std::array<Candidate, 4> files;  // the generations, then the legacy file
    std::optional<std::size_t> source;
    static constexpr std::size_t kLegacy = 3;
};

// `whole`: every file is read; else the backups only until a good file is found (a save
// checks the backup again before it keeps it), and the legacy file always.
Folder inspectFolder(const SGamePackageSaveNew* base, bool whole) {
    Folder f;
    for (std::size_t i = 0; i < kGenerations.size(); ++i) {
        if (f.source && !whole) break;
        f.files[i] = inspectSave(pathOf(kGenerations[i]), base);
        if (f.files[i].record && !f.source) f.source = i;
    }
    f.files[Folder::kLegacy] = inspectLegacy(pathOf(SSaveLoad::kLegacyName));
    if (f.files[Folder::kLegacy].record && !f.source) f.source = Folder::kLegacy;
    return f;
}

void useRecord(std::unique_ptr<SGamePackageSaveNew> record) {
    state().lastRecord = SGamePackageSaveNew::setSave(std::move(record));
}

void removeStaleTemporaries() {
    for (const char* name : kGenerations) storage().removeStaleTemporaries(pathOf(name));
}

// Whether the file at `path` is a good save, and if not, what it is.
State stateOf(const std::string& path, const std::optional<std::string>& content, std::string& why) {
    if (!content) return State::Unreadable;
    SSaveLoad::Parsed p = SSaveLoad::parse(*content, nullptr, path);
    why = p.why;
    return p.record ? State::Good : State::Damaged;
}

// Before a new file replaces the save: the save on disk becomes the backup, and the backup
// the older one, so that two good generations stay behind. Only a good file is kept as a
// backup: one damaged or unreadable behind the game's back is moved aside instead, and then
// the backups keep what they hold. Nothing moves when the backup already holds what the
// save holds (two saves of one record, or two names of one file after a cut-short save).
void keepGenerations() {
    const std::string main = pathOf(SSaveLoad::kFileName);
    const std::string backup = pathOf(SSaveLoad::kBackupName);
    if (storage().folderExists(main)) {
        setAsideAndSay(main, "is a folder, not a file", "folder");
        return;
    }
    if (!storage().exists(main)) return;
    std::string error, why;
    const auto content = storage().readFile(main, error);
    switch (stateOf(main, content, why)) {
        case State::Unreadable: setAsideAndSay(main, "cannot be read (" + error + ")", "unreadable"); return;
        case State::Damaged: setAsideAndSay(main, why, "damaged"); return;
        default: break;
    }
    if (storage().folderExists(backup)) setAsideAndSay(backup, "is a folder, not a file", "folder");
    if (storage().exists(backup)) {
        const auto kept = storage().readFile(backup, error);
        if (kept && *kept == *content) return;
        switch (stateOf(backup, kept, why)) {
            case State::Unreadable: setAsideAndSay(backup, "cannot be read (" + error + ")", "unreadable"); break;
            case State::Damaged: setAsideAndSay(backup, why, "damaged"); break;
            default:
                if (!storage().rename(backup, pathOf(SSaveLoad::kOlderBackupName)))
                    engine::log::warning("Save: could not keep {} as the older backup", backup);
        }
    }
    if (!storage().keepAs(main, backup)) engine::log::warning("Save: could not keep a backup of {}", main);
}

}  // namespace

SGamePackageSaveNew* SSaveLoad::m_GameSave() { return state().lastRecord; }

bool SSaveLoad::save() {
    SGamePackageSaveNew* record = SGamePackageSaveNew::GetInstance();
    std::string text = encode(*record);
    std::string main = pathOf(kFileName);
    keepGenerations();
    auto result = storage().atomicReplace(main, text, true);
    if (!result) {
        engine::log::error("Save: writing {} failed ({}); the last good file is kept", main, result.error);
        return false;
    }
    state().lastRecord = record;
    return true;
}

void SSaveLoad::load() {
    removeStaleTemporaries();
    Folder f = inspectFolder(SGamePackageSaveNew::GetInstance(), false);
    const bool mainUnreadable = f.files[0].report.state == State::Unreadable;

    // Files no start can use go aside first, whatever is loaded.
    for (std::size_t i = 0; i < kGenerations.size(); ++i) {
        const FileReport& r = f.files[i].report;
        if (r.state == State::Damaged) setAsideAndSay(r.path, r.detail, "damaged");
        if (r.state == State::Folder) setAsideAndSay(r.path, r.detail + ": the game could never save there", "folder");
        if (r.state == State::Unreadable)
            engine::log::error("Save: {} {}; it is left as it is", r.path, r.detail);
    }

    if (f.source) {
        Candidate& c = f.files[*f.source];
        const std::string& path = c.report.path;
        for (const auto& fix : c.report.fixes) engine::log::warning("Save: {}: {}", path, fix);
        if (*f.source < Folder::kLegacy && !c.report.checksummed)
            engine::log::info("Save: {} has no checksum (written by an earlier version or by hand); loaded as it is",
                              path);
        useRecord(std::move(c.record));
        if (*f.source == Folder::kLegacy) {
            // The legacy file goes only once a good record written from it is on disk.
            if (!save()) {
                engine::log::error("Save: the converted legacy record could not be written; {} is kept", path);
                return;
            }
            storage().remove(path);
            engine::log::info("Save: converted the legacy save file {}", path);
            return;
        }
        if (*f.source > 0) {
            engine::log::warning("Save: loaded the backup {}", path);
            // Put a good file back in place at once, unless that would replace one that is
            // only out of reach for now (its permissions).
            if (!mainUnreadable) save();
        }
    } else if (std::any_of(f.files.begin(), f.files.end(),
                           [](const Candidate& c) { return c.report.state != State::Missing; })) {
        engine::log::warning("Save: no good save file; starting from a new record");
    }

    // A legacy file that was not loaded: read, it is superseded by the newer file; one that
    // cannot be read as a legacy record is kept aside, never deleted.
    const FileReport& legacy = f.files[Folder::kLegacy].report;
    if (f.source && *f.source != Folder::kLegacy) {
        if (legacy.state == State::Good && storage().remove(legacy.path))
            engine::log::info("Save: the legacy file {} is older than {}; removed", legacy.path,
                              f.files[*f.source].report.path);
    }
    if (legacy.state == State::Damaged) setAsideAndSay(legacy.path, legacy.detail, "unreadable");
    if (legacy.state == State::Folder) engine::log::error("Save: {} {}; it is left as it is", legacy.path, legacy.detail);
    if (legacy.state == State::Unreadable)
        engine::log::error("Save: the legacy file {} {}; it is kept", legacy.path, legacy.detail);
}

SSaveLoad::ResetResult SSaveLoad::resetSave() {
    ResetResult r;
    removeStaleTemporaries();
    for (const char* name : {kFileName, kBackupName, kOlderBackupName, kLegacyName}) {
        const std::string path = pathOf(name);
        if (!storage().exists(path)) continue;
        (storage().remove(path) ? r.removed : r.failed).push_back(path);
    }
    // Half a reset would bring an older record back at the next start while the game shows
    // a new one: the record stays until every file is gone.
    if (r.removed.empty() || !r.failed.empty()) return r;
    SGamePackageSaveNew::dropCurrent();
    state().lastRecord = nullptr;
    return r;
}

std::unique_ptr<SGamePackageSaveNew> SSaveLoad::peek(std::string* source) {
    engine::log::ScopedCapture quiet(false);  // a look is not a load: its lines would mislead
    Folder f = inspectFolder(SGamePackageSaveNew::GetInstance(), false);
    if (!f.source) return nullptr;
    if (source) *source = f.files[*f.source].report.path;
    return std::move(f.files[*f.source].record);
}

SSaveLoad::Report SSaveLoad::check() {
    engine::log::ScopedCapture quiet(false);
    Folder f = inspectFolder(nullptr, true);
    Report report;
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        report.files[i] = f.files[i].report;
        const FileReport& r = report.files[i];
        if (r.state == State::Damaged || r.state == State::Unreadable || r.state == State::Folder)
            report.problems.push_back(r.path + " " + r.detail);
    }
    report.main = report.files[0].state;
    report.backup = report.files[1].state;
    report.olderBackup = report.files[2].state;
    report.legacy = report.files[Folder::kLegacy].state != State::Missing;
    if (f.source) report.loads = f.files[*f.source].report.path;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(storage().persistentDataPath(), ec)) {
        std::string name = entry.path().filename().string();
        for (const char* kind : kAsideKinds)
            if (name.find(std::string(".") + kind + "-") != std::string::npos) {
                report.setAside.push_back(entry.path().string());
                break;
            }
    }
    std::sort(report.setAside.begin(), report.setAside.end());
    for (const char* name : kGenerations)
        for (const auto& t : storage().temporariesOf(pathOf(name)))
            if (t.stale) report.strayTemporaries.push_back(t.path.string());
    return report;
}
