/*
 * Runs SSaveLoad against real files: saving, loading, backups, damage, values out of range and
 * failures of the file system. Each test has its own folder and a world whose storage points
 * there, and restart() swaps the world and loads again, so what it returns comes from disk. Many
 * tests save twice before spoiling the main file, because a save turns the file before it into the
 * backup. Results are judged by the record loaded, the files set aside and the captured log lines.
 * Some tests fork, to kill a process while it saves or to get a process id that is no longer in
 * use.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/engine/platform/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side apart.
        // Removing the folder first clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("kipu-save-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        world = std::make_unique<engine::World>();
        world->storage().setFolder(dir);
    }
    void TearDown() override {
        // The world goes before the folder, so its storage no longer exists when the files are
        // deleted.
        world.reset();
        fs::remove_all(dir);
    }
    // A fresh process start: a new world on the same folder, loading as start-up does.
    SGamePackageSaveNew* restart() {
        // The old world ends before the new one begins, so no record is carried over in memory. A
        // record pointer taken before this call must not be used after it; tests that go on take
        // the returned one.
        world.reset();
        world = std::make_unique<engine::World>();
        world->storage().setFolder(dir);
        SSaveLoad::load();
        return SGamePackageSaveNew::GetInstance();
    }
    // Skips the first character of the name, so the SSaveLoad constants carry one leading
    // character that is not part of the name on disk. The name must not be empty.
    std::string file(const char* name) const { return (dir / (name + 1)).string(); }
    void writeRaw(const char* name, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is in the file
        // before the next call. Existing content is replaced.
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string readRaw(const char* name) const {
        std::ifstream in(file(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string decodedJson(const char* name) const {
        auto bytes = engine::base64DecodeToString(readRaw(name));
        // Text that is not base64 also gives an empty string, so check for that before parsing the
        // result.
        return bytes ? *bytes : std::string();
    }
    int setAsideCount() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            auto s = e.path().filename().string();
            // Matches the marker anywhere in the name, so copies set aside from the main file and
            // from the backups are counted together.
            if (s.find(".damaged-") != std::string::npos || s.find(".unreadable-") != std::string::npos) ++n;
        }
        return n;
    }

    fs::path dir;
    std::unique_ptr<engine::World> world;
};

TEST_F(SaveFileTest, FirstSaveWritesEveryKeyInOrderAsBase64Json) {
    SSaveLoad::load();  // no file: defaults
    ASSERT_TRUE(SSaveLoad::save());
    std::string json = decodedJson(SSaveLoad::kFileName);
    ASSERT_FALSE(json.empty());
    // ordered_json keeps the keys as the file has them. Plain nlohmann::json would sort them and
    // hide a wrong order.
    auto doc = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(json, doc.dump());  // compact: nothing but the values
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "version", "achievementAcquiredKeys", "achievementAcquiredValues", "languageSystem",
                        "player_nuts", "record_distance", "sfxVolumen", "musicVolumen", "turboLevel",
                        "bulletTimeLevel", "startTurboLevel", "magnetLevel", "runningTuli", "runningWado",
                        "questProgress", "keys", "keyProbability", "openingChestIndex",
                        "openingChestStartDateTime", "dailyOpeningChestIndex", "dailyChestStartDateTime",
                        "tutorialState", "piecesOfCar", "cars", "currentCar", "checksum"}));
    // A whole float keeps its fraction, 1.0 and not 1, and an empty list is written out instead of
    // being skipped.
    EXPECT_NE(json.find("\"sfxVolumen\":1.0,\"musicVolumen\":0.5"), std::string::npos) << json;
    EXPECT_NE(json.find("\"cars\":[]"), std::string::npos);
    ASSERT_EQ(doc["questProgress"].size(), 3u);
    std::vector<std::string> slotKeys;
    for (auto& [k, v] : doc["questProgress"][0].items()) slotKeys.push_back(k);
    EXPECT_EQ(slotKeys, (std::vector<std::string>{"startTime", "index", "isRandom", "questProgressKeys",
                                                   "questProgressValues"}));
}

TEST_F(SaveFileTest, OverlayKeepsDefaultsForMissingKeysAndDropsUnknownOnes) {
    // This text has no checksum key, so nothing but the overlay onto the defaults decides what is
    // loaded.
    std::string json = R"({"player_nuts":120,"record_distance":900,"someFutureKey":[1,2,3]})";
    writeRaw(SSaveLoad::kFileName, engine::base64Encode(json));
    auto* r = restart();
    EXPECT_EQ(r->player_nuts, 120);
    EXPECT_EQ(r->record_distance, 900);
    EXPECT_EQ(r->keys, 5);
    EXPECT_FALSE(r->dailyChestStartDateTime.empty());  // missing: the load time
    // Saving writes the fields of the record, not the document that was read, so a key the record
    // does not know is gone after one save.
    ASSERT_TRUE(SSaveLoad::save());
    EXPECT_EQ(decodedJson(SSaveLoad::kFileName).find("someFutureKey"), std::string::npos);
}

TEST_F(SaveFileTest, SavedValuesSurviveARestart) {
    SSaveLoad::load();
    auto* r = SGamePackageSaveNew::GetInstance();
    r->player_nuts = 777;
    r->addNewCarBought(3);
    r->setAchievement(TURN_180);
    ASSERT_TRUE(SSaveLoad::save());
    r = restart();
    EXPECT_EQ(r->player_nuts, 777);
    EXPECT_EQ(r->cars, (std::vector<int>{3}));
    // The file holds the counts as two lists of keys and values. Reading 1 here shows that saving
    // filled them and loading rebuilt the lookup from them.
    EXPECT_EQ(r->getAchievementValue(TURN_180), 1);
}

TEST_F(SaveFileTest, DamagedFilesAreSetAsideAndTheBackupOrDefaultsLoad) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The contents fail at different layers: the base64, the encoding of the text, the JSON
    // syntax, then the types of the values. An empty file counts as damage too, not as a first
    // start.
    const Case cases[] = {
        {"not base64", "%%% this is not base64 %%%"},
        {"not utf-8", engine::base64Encode(std::string("{\"player_nuts\":\xff\xfe}"))},
        {"not json", engine::base64Encode(std::string("{\"player_nuts\":"))},
        {"wrong types", engine::base64Encode(std::string(R"({"player_nuts":"lots","keys":[1]})"))},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty folder, so the counts below are per case: 1 after the
        // first bad file and 2 after the second.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A good save exists, then a second good save makes it the backup.
        SSaveLoad::load();
        SGamePackageSaveNew::GetInstance()->player_nuts = 41;
        ASSERT_TRUE(SSaveLoad::save());
        ASSERT_TRUE(SSaveLoad::save());
        writeRaw(SSaveLoad::kFileName, c.content);
        // Must exist before restart(), which is where the lines it looks for are logged.
        engine::log::ScopedCapture capture(false);
        auto* r = restart();
        EXPECT_EQ(r->player_nuts, 41);  // from the backup
        EXPECT_EQ(setAsideCount(), 1);
        EXPECT_TRUE(capture.contains(engine::log::Level::Error, "kept as"));
        // The main file is good again.
        EXPECT_EQ(SSaveLoad::check().main, SSaveLoad::Report::State::Good);
        // Without a backup the game starts from the defaults, still keeping the bad file.
        fs::remove(file(SSaveLoad::kBackupName));
        writeRaw(SSaveLoad::kFileName, c.content);
        r = restart();
        EXPECT_EQ(r->player_nuts, 0);
        // The second bad file has the same content as the first and still gets a name of its own,
        // so it does not overwrite the earlier copy.
        EXPECT_EQ(setAsideCount(), 2);
    }
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheLastGoodFile) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 5;
    ASSERT_TRUE(SSaveLoad::save());
    std::string good = readRaw(SSaveLoad::kFileName);
    // Point the data folder at something that cannot hold files.
    fs::path blocker = dir / "blocked";
    // A plain file in the place of the folder makes creating anything below it fail for every
    // user. Taking away permissions would not stop root.
    std::ofstream(blocker) << "x";
    world->storage().setFolder(blocker);
    SGamePackageSaveNew::GetInstance()->player_nuts = 6;
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(SSaveLoad::save());
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "failed"));
    world->storage().setFolder(dir);
    // readRaw() builds its path from `dir`, not from the world's storage, so it looks at the
    // original file whatever folder is set.
    EXPECT_EQ(readRaw(SSaveLoad::kFileName), good);
}

TEST_F(SaveFileTest, ResetRemovesTheSaveAndItsBackup) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 9;
    // Two saves, so that there is a backup to remove as well.
    ASSERT_TRUE(SSaveLoad::save());
    ASSERT_TRUE(SSaveLoad::save());
    SSaveLoad::resetSave();
    EXPECT_FALSE(fs::exists(file(SSaveLoad::kFileName)));
    EXPECT_FALSE(fs::exists(file(SSaveLoad::kBackupName)));
    // The record in memory is reset too, and the restart below shows that no file brings the 9
    // back.
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 0);
    EXPECT_EQ(restart()->player_nuts, 0);
}

// Kills a saving child process at many instants; every next start must find the old or the
// new record, never a damaged one and never the defaults.
TEST_F(SaveFileTest, AProcessKilledWhileSavingNeverLosesTheRecord) {
    SSaveLoad::load();
    // The record starts at 1, not at the default 0, so falling back to the defaults would show as
    // a value below lastSeen.
    SGamePackageSaveNew::GetInstance()->player_nuts = 1;
    ASSERT_TRUE(SSaveLoad::save());
    // The parent gives up its world before forking, so the child inherits none and makes its own.
    world.reset();
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 rng(1234);
    int lastSeen = 1;
    for (int round = 0; round < 60; ++round) {
        // Through this pipe the child tells the parent that its first save has returned. In round
        // 0 it loads 1 and saves 2 before the parent can strike.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            engine::World child;
            child.storage().setFolder(dir);
            engine::log::setQuiet(true);
            SSaveLoad::load();
            auto* r = SGamePackageSaveNew::GetInstance();
            // Never ends by itself. The child leaves only through SIGKILL, so it never returns
            // into the test framework it was forked from.
            for (bool first = true;; first = false) {
                r->player_nuts += 1;
                SSaveLoad::save();
                if (first) {
                    // Saving is under way: the parent may strike from now on.
                    char c = 1;
                    (void)!::write(ready[1], &c, 1);
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        // Waits for the child's byte. The parent has closed its own write end, so a child that
        // dies early makes this return 0 and fail the test instead of blocking forever.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(rng() % 4000);
        ::kill(pid, SIGKILL);
        // The child must be gone before the parent loads, or it could still be writing to the same
        // folder. Waiting also reaps it, so 60 rounds leave no zombies.
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto* r = restart();
        // The child may have saved any number of times before the kill, so only a lower bound is
        // known. A smaller value would mean that a finished save was lost.
        EXPECT_GE(r->player_nuts, lastSeen) << "round " << round;
        // A half-written main file would have been set aside as damaged.
        EXPECT_EQ(setAsideCount(), 0) << "round " << round;
        lastSeen = r->player_nuts;
        // The next round must fork without a world again.
        world.reset();
    }
    world = std::make_unique<engine::World>();
    EXPECT_GT(lastSeen, 1);
}

}  // namespace

// ---- damage found from outside -----------------------------------------------------------

namespace {

// The first single-bit flip of `good` that still decodes to a JSON object, but one without
// `key`: the flip renamed the key, and a reader that ignores unknown keys would drop it.
std::string flipThatRenames(const std::string& good, const std::string& key) {
    engine::log::ScopedCapture quiet(false);
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string t = good;
        // bit / 8 picks the byte and bit % 8 the bit inside it: bit 19 is bit 3 of byte 2.
        t[bit / 8] = static_cast<char>(t[bit / 8] ^ (1 << (bit % 8)));
        auto bytes = engine::base64DecodeToString(t);
        if (!bytes) continue;
        // With the last argument false, bad JSON gives a discarded value instead of an exception,
        // and is_object() is false for it.
        auto doc = nlohmann::json::parse(*bytes, nullptr, false);
        // A saved document has 26 keys. A flip that breaks a quote can swallow many of them into
        // one string, so asking for more than 20 leaves the flips that damaged little besides the
        // name.
        if (doc.is_object() && !doc.contains(key) && doc.size() > 20) return t;
    }
    // Empty means that no flip fits; the caller has to check for it.
    return {};
}

}  // namespace

TEST_F(SaveFileTest, AKeyRenamedByOneFlippedBitIsCaughtAndTheBackupLoads) {
    SSaveLoad::load();
    auto* r = SGamePackageSaveNew::GetInstance();
    // The default is false, so a dropped key would quietly load as false. With true the loss
    // becomes visible.
    r->runningTuli = true;
    r->player_nuts = 300;
    ASSERT_TRUE(SSaveLoad::save());
    ASSERT_TRUE(SSaveLoad::save());
    std::string flipped = flipThatRenames(readRaw(SSaveLoad::kFileName), "runningTuli");
    ASSERT_FALSE(flipped.empty());
    writeRaw(SSaveLoad::kFileName, flipped);
    engine::log::ScopedCapture capture(false);
    r = restart();
    EXPECT_TRUE(r->runningTuli);  // the bought rider is still there
    EXPECT_EQ(r->player_nuts, 300);
    EXPECT_EQ(setAsideCount(), 1);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "checksum")) << "the reason is named";
}

TEST_F(SaveFileTest, AFileDamagedWhileTheGameRunsNeverBecomesTheBackup) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 5;
    ASSERT_TRUE(SSaveLoad::save());
    // After two saves the main file and the backup both hold 5.
    ASSERT_TRUE(SSaveLoad::save());
    // The disk spoils the file behind the game's back; the next save must not keep it.
    std::string spoilt = readRaw(SSaveLoad::kFileName);
    // Always changes the byte, and to a letter of the base64 alphabet, so the character itself
    // does not give the damage away.
    spoilt[spoilt.size() / 2] = spoilt[spoilt.size() / 2] == 'A' ? 'B' : 'A';
    writeRaw(SSaveLoad::kFileName, spoilt);
    SGamePackageSaveNew::GetInstance()->player_nuts = 6;
    engine::log::ScopedCapture capture(false);
    ASSERT_TRUE(SSaveLoad::save());
    // It was the save, not a load, that noticed the spoilt file and set it aside.
    EXPECT_EQ(setAsideCount(), 1);
    // With the main file gone, the restart has to use the backup. It must hold 5: neither the
    // spoilt text nor the 6 just written.
    fs::remove(file(SSaveLoad::kFileName));
    EXPECT_EQ(restart()->player_nuts, 5);  // the backup is the good copy
}

TEST_F(SaveFileTest, ValuesOutOfRangeAreBroughtBackWithALineNamingTheField) {
    struct Case {
        const char* json;
        const char* field;
        // Tells whether the loaded record holds the corrected value.
        std::function<bool(const SGamePackageSaveNew&)> fixed;
    };
    // The correction depends on the field. Some values go to the nearest limit, as magnetLevel 12
    // becomes 4 and sfxVolumen 7.5 becomes 1.0; others return to their default, as currentCar
    // 999999 becomes -1. The list [2,99,2,-4] keeps a single 2, because entries out of range and
    // repeats are dropped.
    const Case cases[] = {
        {R"({"player_nuts":-5})", "player_nuts", [](auto& r) { return r.player_nuts == 0; }},
        {R"({"keys":-100})", "keys", [](auto& r) { return r.keys == 0; }},
        {R"({"currentCar":999999})", "currentCar", [](auto& r) { return r.currentCar == -1; }},
        {R"({"record_distance":-1})", "record_distance", [](auto& r) { return r.record_distance == 0; }},
        {R"({"sfxVolumen":7.5})", "sfxVolumen", [](auto& r) { return r.sfxVolumen == 1.0f; }},
        {R"({"musicVolumen":-0.5})", "musicVolumen", [](auto& r) { return r.musicVolumen == 0.0f; }},
        {R"({"languageSystem":40})", "languageSystem", [](auto& r) { return r.languageSystem == -1; }},
        {R"({"magnetLevel":12})", "magnetLevel", [](auto& r) { return r.magnetLevel == 4; }},
        {R"({"turboLevel":-9})", "turboLevel", [](auto& r) { return r.turboLevel == -1; }},
        {R"({"openingChestIndex":77})", "openingChestIndex", [](auto& r) { return r.openingChestIndex == -1; }},
        {R"({"dailyOpeningChestIndex":9})", "dailyOpeningChestIndex",
         [](auto& r) { return r.dailyOpeningChestIndex == 0; }},
        {R"({"piecesOfCar":[1,-3,0,0,0,0,0]})", "piecesOfCar", [](auto& r) { return r.piecesOfCar[1] == 0; }},
        {R"({"cars":[2,99,2,-4]})", "cars", [](auto& r) { return r.cars == std::vector<int>{2}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Replaces the file of the case before. The text has no checksum, so the value is judged
        // by its range alone.
        writeRaw(SSaveLoad::kFileName, engine::base64Encode(std::string(c.json)));
        engine::log::ScopedCapture capture(false);
        auto* r = restart();
        EXPECT_TRUE(c.fixed(*r));
        EXPECT_TRUE(capture.contains(engine::log::Level::Warning, c.field));
        EXPECT_EQ(setAsideCount(), 0);  // the file is not damaged
    }
    // Values in range load silently.
    writeRaw(SSaveLoad::kFileName, engine::base64Encode(std::string(R"({"player_nuts":7,"keyProbability":-20})")));
    // A new capture, so the warnings of the cases above cannot be found in it.
    engine::log::ScopedCapture capture(false);
    auto* r = restart();
    EXPECT_EQ(r->player_nuts, 7);
    EXPECT_EQ(r->keyProbability, -20);  // a caught key takes 50 off: below zero is a real state
    EXPECT_FALSE(capture.contains(engine::log::Level::Warning, "player_nuts"));
}

TEST_F(SaveFileTest, AFailedSaveSaysSoOnce) {
    SSaveLoad::load();
    fs::path blocker = dir / "blocked";
    std::ofstream(blocker) << "x";
    world->storage().setFolder(blocker);
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(SSaveLoad::save());
    std::size_t errors = 0;
    // The comparison adds 0 or 1, so this counts the error lines. A second line about the same
    // failure would break the test.
    for (auto& line : capture.lines()) errors += line.level == engine::log::Level::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "the last good file is kept"));
}

TEST_F(SaveFileTest, AFolderInTheFilesPlaceIsMovedAsideWholeAndSavingWorksAgain) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 8;
    ASSERT_TRUE(SSaveLoad::save());
    // Moves the good save to the backup's name. That leaves the main name free for the folder and
    // makes the backup the only copy of the 8.
    fs::rename(file(SSaveLoad::kFileName), file(SSaveLoad::kBackupName));
    fs::create_directory(file(SSaveLoad::kFileName));
    // The file inside makes the folder non-empty, so it cannot be deleted as an empty one without
    // losing something.
    std::ofstream(fs::path(file(SSaveLoad::kFileName)) / "notes.txt") << "mine";
    engine::log::ScopedCapture capture(false);
    auto* r = restart();
    EXPECT_EQ(r->player_nuts, 8);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "folder"));
    r->player_nuts = 9;
    EXPECT_TRUE(SSaveLoad::save());
    EXPECT_EQ(restart()->player_nuts, 9);
    // What the folder held is still there, beside the save.
    int kept = 0;
    // Looks for the folder by its content, since the name it is given when moved is not fixed
    // here.
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_directory() && fs::exists(e.path() / "notes.txt")) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(SaveFileTest, StaleTemporariesGoAtStartAndThoseOfARunningGameStay) {
    // A child that has exited and been waited for gives a process id that was real and now belongs
    // to no running process.
    pid_t gone = ::fork();
    // _exit() skips the exit handlers and the flushing of buffers copied from the parent.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The number after "tmp-" is the id of the process that wrote the file, and it decides whether
    // the file is stale.
    const std::string staleMain = ".SaveGameNew.dat.tmp-" + std::to_string(gone) + "-0";
    const std::string staleBackup = ".SaveGameNew.dat.bak.tmp-" + std::to_string(gone) + "-4";
    // The parent process plays the other running game: it is alive during the test and is not this
    // process.
    const std::string live = ".SaveGameNew.dat.tmp-" + std::to_string(::getppid()) + "-1";
    for (const auto& name : {staleMain, staleBackup, live}) std::ofstream(dir / name) << "half a save";
    restart();
    EXPECT_FALSE(fs::exists(dir / staleMain));
    EXPECT_FALSE(fs::exists(dir / staleBackup));
    EXPECT_TRUE(fs::exists(dir / live));  // another game may be saving right now
}

TEST_F(SaveFileTest, AFileThatCannotBeReadIsNotTakenForDamage) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 11;
    ASSERT_TRUE(SSaveLoad::save());
    ASSERT_TRUE(SSaveLoad::save());
    unprivileged::letChildWrite(dir);
    ::chmod(file(SSaveLoad::kFileName).c_str(), 0);
    // Mode 0 does not keep root from reading, so the load has to run without privileges. The
    // lambda returns the reason for a failure, or an empty string, and the expectation is made on
    // that text outside.
    std::string failure = unprivileged::run([&]() -> std::string {
        engine::log::ScopedCapture capture(false);
        engine::World child;
        child.storage().setFolder(dir);
        SSaveLoad::load();
        // Both files hold 11 after the two saves, so with the main file unreadable this value
        // comes from the backup.
        if (SGamePackageSaveNew::GetInstance()->player_nuts != 11) return "the backup was not loaded";
        // What an unreadable file holds is unknown and may be good, so it must stay where it is.
        if (!fs::exists(file(SSaveLoad::kFileName))) return "the unreadable file was moved";
        if (setAsideCount() != 0) return "something was set aside as damaged";
        if (!capture.contains(engine::log::Level::Error, "Permission denied")) return "the reason was not logged";
        return {};
    });
    EXPECT_EQ(failure, "");
}

TEST_F(SaveFileTest, ADamagedFileThatCannotBeMovedAsideIsNamedInTheLog) {
    SSaveLoad::load();
    ASSERT_TRUE(SSaveLoad::save());
    writeRaw(SSaveLoad::kFileName, "%%% damaged %%%");
    // Renaming needs write permission on the folder, so the file can be read and found damaged but
    // not moved. The mode is put back before the test ends, or TearDown might be unable to delete
    // the files.
    unprivileged::letChildOnlyRead(dir);
    std::string failure = unprivileged::run([&]() -> std::string {
        engine::log::ScopedCapture capture(false);
        engine::World child;
        child.storage().setFolder(dir);
        SSaveLoad::load();
        for (auto& line : capture.lines()) {
            const std::string& t = line.text;
            // "kept as " is 8 characters long. A line that ends with it names no file, which would
            // be misleading when nothing was moved.
            if (t.size() >= 8 && t.compare(t.size() - 8, 8, "kept as ") == 0) return "no name in: " + t;
        }
        if (!capture.contains(engine::log::Level::Error, "could not be moved aside")) return "the failure was not logged";
        return {};
    });
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(failure, "");
}

// ---- the checksum and the generations of backups ------------------------------------------

// Every single-bit flip of a saved file is either caught (the file reads as damaged) or
// changes nothing the game would load.
TEST_F(SaveFileTest, EveryFlippedBitOfASavedFileIsCaughtOrHarmless) {
    SSaveLoad::load();
    auto* r = SGamePackageSaveNew::GetInstance();
    // These values differ from the defaults, so a field lost to a flip changes the text compared
    // below.
    r->player_nuts = 1234;
    r->runningWado = true;
    r->musicVolumen = 0.3f;
    r->addNewCarBought(2);
    ASSERT_TRUE(SSaveLoad::save());
    const std::string good = readRaw(SSaveLoad::kFileName);
    // parse() is given the text directly, so each flip can be tried without writing a file. No
    // record means the text was refused, and `why` then holds the reason.
    SSaveLoad::Parsed original = SSaveLoad::parse(good);
    ASSERT_TRUE(original.record) << original.why;
    ASSERT_TRUE(original.checksummed);
    const std::string expected = engine::json::write(*original.record);

    engine::log::ScopedCapture quiet(false);
    int caught = 0, harmless = 0;
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string flipped = good;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        SSaveLoad::Parsed p = SSaveLoad::parse(flipped);
        if (!p.record) {
            ++caught;
            EXPECT_FALSE(p.why.empty());
            continue;
        }
        ++harmless;
        // A flip may pass only if the record still writes exactly the same JSON, so no changed
        // value goes unnoticed.
        EXPECT_EQ(engine::json::write(*p.record), expected) << "bit " << bit << " changed the record unnoticed";
    }
    RecordProperty("caught", caught);
    RecordProperty("harmless", harmless);
    EXPECT_EQ(caught + harmless, static_cast<int>(good.size() * 8));
    EXPECT_GT(caught, harmless);
    // Loading one such file goes to the backup, as for any damage.
    ASSERT_TRUE(SSaveLoad::save());
    std::string flipped = good;
    flipped[good.size() / 3] = static_cast<char>(flipped[good.size() / 3] ^ 4);
    // Makes sure that this flip is one of those refused; otherwise the restart would read the main
    // file and prove nothing about the backup.
    ASSERT_FALSE(SSaveLoad::parse(flipped).record);
    writeRaw(SSaveLoad::kFileName, flipped);
    EXPECT_EQ(restart()->player_nuts, 1234);
    EXPECT_EQ(setAsideCount(), 1);
}

TEST_F(SaveFileTest, TheChecksumIsOneMoreKeyThatLeavesTheRestAsItWasAndOldReadersPassOver) {
    SSaveLoad::load();
    auto* r = SGamePackageSaveNew::GetInstance();
    r->player_nuts = 42;
    r->sfxVolumen = 1e-7f;
    r->musicVolumen = 0.3f;
    // Values that are easy to write in two ways: a very small float, one with no exact binary
    // form, and text with quotes, a backslash, non-ASCII letters and control characters. A
    // checksum over text holds only if they are written the same way each time.
    r->questProgress[0].startTime = "12/31/2019 23:59:59 \"Grüße\" \\ 距離 \x01\t/";
    ASSERT_TRUE(SSaveLoad::save());
    const std::string json = decodedJson(SSaveLoad::kFileName);
    auto doc = nlohmann::ordered_json::parse(json);
    ASSERT_TRUE(doc.contains(SSaveLoad::kChecksumKey));
    EXPECT_EQ(doc.back().get<std::string>().size(), 8u);  // the last key
    // Without its checksum the text is the record's JSON byte for byte.
    const std::string tail = ",\"checksum\":\"" + doc.back().get<std::string>() + "\"}";
    // Keeps the subtraction below from wrapping round.
    ASSERT_GT(json.size(), tail.size());
    EXPECT_EQ(json.substr(json.size() - tail.size()), tail);
    // Cuts off the checksum and closes the object again: {"a":1,"checksum":"0123abcd"} becomes
    // {"a":1}.
    const std::string members = json.substr(0, json.size() - tail.size()) + "}";
    EXPECT_EQ(members, engine::json::write(*r));
    // ... and its canonical text: the checksum is of the very bytes before it.
    EXPECT_EQ(nlohmann::ordered_json::parse(members).dump(), members);
    // A reader that knows nothing of the checksum reads the same record.
    SGamePackageSaveNew plain;
    // Goes round SSaveLoad and lays the JSON straight onto a default record, as a reader without
    // checksums would.
    ASSERT_TRUE(engine::json::overlay(plain, json));
    EXPECT_EQ(engine::json::write(plain), engine::json::write(*r));
    // A file written again with white space by hand still checks; a changed value does not.
    EXPECT_TRUE(SSaveLoad::parse(engine::base64Encode(doc.dump(2))).checksummed);
    doc["player_nuts"] = 43;
    EXPECT_FALSE(SSaveLoad::parse(engine::base64Encode(doc.dump())).record);
    // The right value is back, so the checksum is the only thing wrong. The text put there also
    // has 8 characters, so its length does not give it away.
    doc["player_nuts"] = 42;
    doc[SSaveLoad::kChecksumKey] = "not hex!";
    EXPECT_NE(SSaveLoad::parse(engine::base64Encode(doc.dump())).why.find("checksum"), std::string::npos);
}

TEST_F(SaveFileTest, AFileWithoutAChecksumLoadsAsBeforeWithOneLine) {
    writeRaw(SSaveLoad::kFileName, engine::base64Encode(std::string(R"({"player_nuts":120,"keys":9})")));
    engine::log::ScopedCapture capture(false);
    auto* r = restart();
    EXPECT_EQ(r->player_nuts, 120);
    EXPECT_EQ(r->keys, 9);
    // Reported once and only as information, since a file without a checksum is not damaged.
    EXPECT_EQ(capture.count(engine::log::Level::Info, "no checksum"), 1u);
    EXPECT_EQ(setAsideCount(), 0);
    // The next save gives it one.
    ASSERT_TRUE(SSaveLoad::save());
    EXPECT_TRUE(SSaveLoad::parse(readRaw(SSaveLoad::kFileName)).checksummed);
}

TEST_F(SaveFileTest, TwoGenerationsOfBackupsOutliveADamagedSaveAndADamagedBackup) {
    SSaveLoad::load();
    // Each save moves the files down one step. After 1 and 2 the main file holds 2 and the backup
    // 1; after 3 they hold 3 and 2, and the older backup has the 1.
    for (int nuts : {1, 2, 3}) {
        SGamePackageSaveNew::GetInstance()->player_nuts = nuts;
        ASSERT_TRUE(SSaveLoad::save());
    }
    EXPECT_EQ(SSaveLoad::parse(readRaw(SSaveLoad::kBackupName)).record->player_nuts, 2);
    EXPECT_EQ(SSaveLoad::parse(readRaw(SSaveLoad::kOlderBackupName)).record->player_nuts, 1);
    writeRaw(SSaveLoad::kFileName, "damaged");
    writeRaw(SSaveLoad::kBackupName, "damaged too");
    engine::log::ScopedCapture capture(false);
    // The main file and the backup are both refused and set aside, so the load reaches the older
    // backup with its 1.
    EXPECT_EQ(restart()->player_nuts, 1);
    EXPECT_EQ(setAsideCount(), 2);
    EXPECT_TRUE(capture.contains(engine::log::Level::Warning, "loaded the backup"));
    EXPECT_EQ(SSaveLoad::check().main, SSaveLoad::Report::State::Good);  // put back in place
}
