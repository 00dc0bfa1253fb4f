#include "app/SaveCommand.h"

#include "app/Run.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/data/Json.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

namespace {

using Report = SSaveLoad::Report;

std::string describe(const Report::File& f) {
    switch (f.state) {
        case Report::State::Missing: return "missing";
        case Report::State::Good:
            return f.checksummed ? "good" : "good (no checksum: written by an earlier version or by hand)";
        case Report::State::Damaged: return "damaged: it " + f.detail;
        case Report::State::Unreadable: return "it " + f.detail;
        case Report::State::Folder: return "a folder, not a file: the next start moves it aside";
    }
    return "?";
}

std::string describeLegacy(const Report::File& f, const std::string& loads) {
    switch (f.state) {
        case Report::State::Missing: return "none";
        case Report::State::Good:
            return loads == f.path ? "present: converted at the next start"
                                   : "present, older than the save: removed at the next start";
        case Report::State::Damaged: return "it " + f.detail + ": kept aside at the next start";
        default: return describe(f);
    }
}

// The record a start would load, printed as the file holds it, with the catalogue counts as
// the game holds them; the folder is left as it is.
int show() {
    std::string source;
    if (auto record = SSaveLoad::peek(&source)) {
        SGamePackageSaveNew::setSave(std::move(record));
        if (source != engine::World::current().storage().persistentDataPath() + SSaveLoad::kFileName)
            std::fprintf(stderr, "kipu: a start would load %s\n", source.c_str());
    }
    SGamePackageSaveNew* record = SGamePackageSaveNew::GetInstance();
    // A start brings back the counters of quests that span several rides only, so the engine
    // holds the others at 0: the file's own counters are what the last ride left.
    const auto filed = record->questProgress;
    record->pre_save();
    for (std::size_t i = 0; i < filed.size() && i < record->questProgress.size(); ++i) {
        if (filed[i].questProgressKeys.empty()) continue;  // a legacy slot: its values came in as a map
        record->questProgress[i].questProgressKeys = filed[i].questProgressKeys;
        record->questProgress[i].questProgressValues = filed[i].questProgressValues;
    }
    auto file = nlohmann::ordered_json::parse(engine::json::write(*record));
    nlohmann::ordered_json out;
    for (auto& [key, value] : file.items()) {
        out[key] = value;
        if (key == "version") {
            auto pairs = nlohmann::ordered_json::array();
            for (auto& [k, v] : record->achievementAcquired) pairs.push_back({static_cast<int>(k), v});
            out["achievementAcquired"] = pairs;
        }
    }
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

// What the folder holds and what a start would do with it; exit 1 when something needs a
// look (a damaged or unreadable file, a folder in a file's place).
int check() {
    Report r = SSaveLoad::check();
    std::printf("data folder:  %s\n", engine::World::current().storage().persistentDataPath().c_str());
    std::printf("save file:    %s\n", describe(r.files[0]).c_str());
    std::printf("backup:       %s\n", describe(r.files[1]).c_str());
    std::printf("older backup: %s\n", describe(r.files[2]).c_str());
    std::printf("legacy file:  %s\n", describeLegacy(r.files[3], r.loads).c_str());
    for (const auto& f : r.files)
        for (const auto& fix : f.fixes) std::printf("out of range: %s: %s\n", f.path.c_str(), fix.c_str());
    for (auto& f : r.setAside) std::printf("set aside:    %s\n", f.c_str());
    for (auto& t : r.strayTemporaries)
        std::printf("stray temporary file: %s (a write that was cut short; removed at the next start)\n", t.c_str());
    if (r.loads.empty())
        std::printf("no good record: the game starts from a new one\n");
    else if (r.problems.empty())
        std::printf("a good record is there: a start loads %s\n", r.loads.c_str());
    else
        std::printf("a start loads %s\n", r.loads.c_str());
    return r.problems.empty() ? 0 : 1;
}

int reset() {
    SSaveLoad::ResetResult r = SSaveLoad::resetSave();
    for (auto& f : r.failed) std::fprintf(stderr, "kipu: could not remove %s\n", f.c_str());
    if (!r.failed.empty()) {
        std::fprintf(stderr, "kipu: the save is not reset: the next start would load what is left\n");
        return 1;
    }
    if (r.removed.empty()) {
        std::printf("no save to remove\n");
        return 0;
    }
    std::printf("save removed:\n");
    for (auto& f : r.removed) std::printf("  %s\n", f.c_str());
    return 0;
}

}  // namespace

int runSaveCommand(const CommandLine& cl) {
    if (cl.command.size() != 2) {
        std::fprintf(stderr, "kipu: usage: kipu save show|check|reset [--data-dir DIR]\n");
        return 2;
    }
    engine::World world;
    if (!configureWorld(world, cl)) return 2;
    const std::string& what = cl.command[1];
    if (what == "show") return show();
    if (what == "check") return check();
    if (what == "reset") return reset();
    std::fprintf(stderr, "kipu: unknown save command '%s' (show, check or reset)\n", what.c_str());
    return 2;
}
