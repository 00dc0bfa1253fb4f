/*
 * Runs the save subcommands and turns their outcome into an exit code. runSaveCommand checks the
 * word count, configures a World that lives only for the command, then hands over to show or
 * check, or does the reset itself. The helpers are not passed that world: check finds its storage
 * through World::current(), so the world must be configured first. Exit code 2 means bad usage or
 * a world that could not be configured, 1 a damaged save, 0 anything else.
 */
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

const char* stateName(SSaveLoad::Report::State s) {
    switch (s) {
        case SSaveLoad::Report::State::Missing: return "missing";
        case SSaveLoad::Report::State::Good: return "good";
        case SSaveLoad::Report::State::Damaged: return "damaged";
    }
    return "?";
}

int show() {
    SSaveLoad::load();
    SGamePackageSaveNew* record = SGamePackageSaveNew::GetInstance();
    record->pre_save();
    // The record is written out from memory and parsed again, so what is printed is the loaded
    // state and not the file's own text.
    auto file = nlohmann::ordered_json::parse(engine::json::write(*record));
    nlohmann::ordered_json out;
    // ordered_json keeps insertion order, so copying key by key puts the added pairs straight
    // after "version". Without that key they are not printed.
    for (auto& [key, value] : file.items()) {
        out[key] = value;
        if (key == "version") {
            // The catalogue counts as the game holds them, beside the file's own keys.
            auto pairs = nlohmann::ordered_json::array();
            // A list that starts with a number becomes a JSON array, so each entry prints as [key,
            // count].
            for (auto& [k, v] : record->achievementAcquired) pairs.push_back({static_cast<int>(k), v});
            out["achievementAcquired"] = pairs;
        }
    }
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

int check() {
    SSaveLoad::Report r = SSaveLoad::check();
    std::printf("data folder: %s\n", engine::World::current().storage().persistentDataPath().c_str());
    std::printf("save file:   %s\n", stateName(r.main));
    std::printf("backup:      %s\n", stateName(r.backup));
    std::printf("legacy file: %s\n", r.legacy ? "present (converted at the next start)" : "none");
    for (auto& f : r.setAside) std::printf("set aside:   %s\n", f.c_str());
    for (auto& p : r.problems) std::printf("damaged:     %s\n", p.c_str());
    // One damaged file is enough for exit code 1, even when the other is good. A missing file is
    // not damage.
    bool damaged = r.main == SSaveLoad::Report::State::Damaged || r.backup == SSaveLoad::Report::State::Damaged;
    if (damaged) return 1;
    if (r.main == SSaveLoad::Report::State::Good || r.backup == SSaveLoad::Report::State::Good)
        std::printf("a good record is there\n");
    else
        std::printf("no record yet: the game starts from a new one\n");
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
    if (what == "reset") {
        // Asked before the reset, because the message tells what was there beforehand.
        bool had = world.storage().exists(world.storage().persistentDataPath() + SSaveLoad::kFileName);
        SSaveLoad::resetSave();
        std::printf(had ? "save removed\n" : "no save to remove\n");
        return 0;
    }
    std::fprintf(stderr, "kipu: unknown save command '%s' (show, check or reset)\n", what.c_str());
    return 2;
}
