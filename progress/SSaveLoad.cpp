#include "progress/SSaveLoad.h"

#include <filesystem>
#include <span>

#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "progress/LegacySaveBinding.h"
#include "progress/RunTally.h"
#include "engine/data/Utf8.h"
#include "engine/platform/Storage.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"

namespace {

// The record last saved or loaded; a world service so that each world has its own.
struct SaveLoadState {
    SGamePackageSaveNew* lastRecord = nullptr;
};

SaveLoadState& state() { return engine::World::current().service<SaveLoadState>(); }
engine::Storage& storage() { return engine::World::current().storage(); }
std::string pathOf(const char* name) { return storage().persistentDataPath() + name; }

std::string stamp() {
    engine::DateTime now = engine::DateTime::now();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year(), now.month(), now.day(), now.hour(),
                       now.minute(), now.second());
}

// Keeps a bad file for whoever wants to look at it later; never overwrites an earlier one.
std::string setAside(const std::string& path, const char* what) {
    std::string target = path + "." + what + "-" + stamp();
    for (int n = 2; std::filesystem::exists(target); ++n)
        target = path + "." + what + "-" + stamp() + "-" + std::to_string(n);
    if (!storage().rename(path, target)) {
        engine::log::error("Save: could not move {} aside", path);
        return {};
    }
    return target;
}

// Reads a save file as an overlay onto a copy of `base` (a fresh default record when none);
// empty with `why` on any fault, and `base` is never touched.
std::unique_ptr<SGamePackageSaveNew> readRecord(const std::string& path, std::string& why,
                                                const SGamePackageSaveNew* base = nullptr) {
    auto content = storage().readFile(path);
    if (!content) {
        why = "cannot be read";
        return nullptr;
    }
    std::string json = SSaveLoad::decode(*content, &why);
    if (json.empty()) return nullptr;
    auto record = base ? std::make_unique<SGamePackageSaveNew>(*base) : std::make_unique<SGamePackageSaveNew>();
    auto result = engine::json::overlay(*record, json, path);
    if (!result) {
        why = result.error;
        return nullptr;
    }
    return record;
}

}  // namespace

std::string SSaveLoad::encode(SGamePackageSaveNew& record) {
    record.pre_save();
    return engine::base64Encode(engine::json::write(record));
}

std::string SSaveLoad::decode(const std::string& content, std::string* why) {
    auto bytes = engine::base64DecodeToString(content);
    if (!bytes) {
        if (why) *why = "is not valid Base64";
        return {};
    }
    if (!engine::isValidUtf8(*bytes)) {
        if (why) *why = "is not valid UTF-8";
        return {};
    }
    if (bytes->empty()) {
        if (why) *why = "is empty";
        return {};
    }
    return *bytes;
}

SGamePackageSaveNew* SSaveLoad::m_GameSave() { return state().lastRecord; }

bool SSaveLoad::save() {
    SGamePackageSaveNew* record = SGamePackageSaveNew::GetInstance();
    std::string text = encode(*record);
    std::string main = pathOf(kFileName);
    // The file on disk is good (we only ever write whole files): keep it as the backup first,
    // so that a damaged new file can never cost more than the last save.
    if (storage().exists(main) && !storage().keepAs(main, pathOf(kBackupName)))
        engine::log::warning("Save: could not keep a backup of {}", main);
    auto result = storage().atomicReplace(main, text);
    if (!result) {
        engine::log::error("Save: writing {} failed ({}); the last good file is kept", main, result.error);
        return false;
    }
    state().lastRecord = record;
    RunTally::of(engine::World::current()).saves += 1;
    return true;
}

namespace {

void useRecord(std::unique_ptr<SGamePackageSaveNew> record) {
    state().lastRecord = SGamePackageSaveNew::setSave(std::move(record));
}

// Loads the backup after the main file was found missing or damaged. True on success.
bool loadBackup() {
    std::string backup = pathOf(SSaveLoad::kBackupName);
    if (!storage().exists(backup)) return false;
    std::string why;
    auto record = readRecord(backup, why, SGamePackageSaveNew::GetInstance());
    if (!record) {
        engine::log::error("Save: the backup {} {}; it is kept as {}", backup, why, setAside(backup, "damaged"));
        return false;
    }
    engine::log::warning("Save: loaded the backup {}", backup);
    useRecord(std::move(record));
    // Put a good main file back in place at once.
    SSaveLoad::save();
    return true;
}

bool convertLegacy(const std::string& legacy) {
    auto bytes = storage().readFile(legacy);
    if (!bytes) {
        engine::log::error("Save: the legacy file {} cannot be read; it is kept", legacy);
        return false;
    }
    auto parsed = readLegacySave(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!parsed) {
        std::string kept = setAside(legacy, "unreadable");
        engine::log::error("Save: the legacy file could not be converted ({}); it is kept as {}", parsed.error(), kept);
        return false;
    }
    auto record = std::make_unique<SGamePackageSaveNew>();
    record->applyLegacy(parsed.value());
    useRecord(std::move(record));
    // Write the new file before the old one goes, so that a crash in between loses nothing.
    if (!SSaveLoad::save()) {
        engine::log::error("Save: the converted record could not be written; the legacy file is kept");
        return true;
    }
    storage().remove(legacy);
    engine::log::info("Save: converted the legacy save file");
    return true;
}

}  // namespace

void SSaveLoad::load() {
    std::string main = pathOf(kFileName);
    std::string legacy = pathOf(kLegacyName);
    if (storage().exists(main)) {
        if (storage().exists(legacy)) storage().remove(legacy);
        std::string why;
        // Overlay onto the current record (made with defaults first if needed).
        auto record = readRecord(main, why, SGamePackageSaveNew::GetInstance());
        if (record) {
            useRecord(std::move(record));
            return;
        }
        std::string kept = setAside(main, "damaged");
        engine::log::error("Save: {} {}; it is kept as {}", main, why, kept);
        if (!loadBackup()) engine::log::warning("Save: starting from a new record");
        return;
    }
    if (loadBackup()) {
        if (storage().exists(legacy)) storage().remove(legacy);
        return;
    }
    if (storage().exists(legacy)) convertLegacy(legacy);
}

void SSaveLoad::resetSave() {
    std::string main = pathOf(kFileName);
    if (!storage().exists(main)) return;
    storage().remove(main);
    // A backup left behind would bring the old record back at the next start.
    storage().remove(pathOf(kBackupName));
    SGamePackageSaveNew::dropCurrent();
    state().lastRecord = nullptr;
}

SSaveLoad::Report SSaveLoad::check() {
    Report report;
    auto inspect = [&](const char* name) {
        std::string path = pathOf(name);
        if (!storage().exists(path)) return Report::State::Missing;
        std::string why;
        if (readRecord(path, why)) return Report::State::Good;
        report.problems.push_back(path + " " + why);
        return Report::State::Damaged;
    };
    report.main = inspect(kFileName);
    report.backup = inspect(kBackupName);
    report.legacy = storage().exists(pathOf(kLegacyName));
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(storage().persistentDataPath(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos || name.find(".unreadable-") != std::string::npos)
            report.setAside.push_back(entry.path().string());
    }
    std::sort(report.setAside.begin(), report.setAside.end());
    return report;
}
