#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Base64.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kipu-save-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        world = std::make_unique<engine::World>();
        world->storage().setFolder(dir);
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    // A fresh process start: a new world on the same folder, loading as start-up does.
    SGamePackageSaveNew* restart() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->storage().setFolder(dir);
        SSaveLoad::load();
        return SGamePackageSaveNew::GetInstance();
    }
    std::string file(const char* name) const { return (dir / (name + 1)).string(); }
    void writeRaw(const char* name, const std::string& content) {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string readRaw(const char* name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string decodedJson(const char* name) const {
        auto bytes = engine::base64DecodeToString(readRaw(name));
        return bytes ? *bytes : std::string();
    }
    int setAsideCount() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            auto s = e.path().filename().string();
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
                        "tutorialState", "piecesOfCar", "cars", "currentCar"}));
    EXPECT_NE(json.find("\"sfxVolumen\":1.0,\"musicVolumen\":0.5"), std::string::npos) << json;
    EXPECT_NE(json.find("\"cars\":[]"), std::string::npos);
    ASSERT_EQ(doc["questProgress"].size(), 3u);
    std::vector<std::string> slotKeys;
    for (auto& [k, v] : doc["questProgress"][0].items()) slotKeys.push_back(k);
    EXPECT_EQ(slotKeys, (std::vector<std::string>{"startTime", "index", "isRandom", "questProgressKeys",
                                                   "questProgressValues"}));
}

TEST_F(SaveFileTest, OverlayKeepsDefaultsForMissingKeysAndDropsUnknownOnes) {
    std::string json = R"({"player_nuts":120,"record_distance":900,"someFutureKey":[1,2,3]})";
    writeRaw(SSaveLoad::kFileName, engine::base64Encode(json));
    auto* r = restart();
    EXPECT_EQ(r->player_nuts, 120);
    EXPECT_EQ(r->record_distance, 900);
    EXPECT_EQ(r->keys, 5);
    EXPECT_FALSE(r->dailyChestStartDateTime.empty());  // missing: the load time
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
    EXPECT_EQ(r->getAchievementValue(TURN_180), 1);
}

TEST_F(SaveFileTest, DamagedFilesAreSetAsideAndTheBackupOrDefaultsLoad) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"not base64", "%%% this is not base64 %%%"},
        {"not utf-8", engine::base64Encode(std::string("{\"player_nuts\":\xff\xfe}"))},
        {"not json", engine::base64Encode(std::string("{\"player_nuts\":"))},
        {"wrong types", engine::base64Encode(std::string(R"({"player_nuts":"lots","keys":[1]})"))},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A good save exists, then a second good save makes it the backup.
        SSaveLoad::load();
        SGamePackageSaveNew::GetInstance()->player_nuts = 41;
        ASSERT_TRUE(SSaveLoad::save());
        ASSERT_TRUE(SSaveLoad::save());
        writeRaw(SSaveLoad::kFileName, c.content);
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
    std::ofstream(blocker) << "x";
    world->storage().setFolder(blocker);
    SGamePackageSaveNew::GetInstance()->player_nuts = 6;
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(SSaveLoad::save());
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "failed"));
    world->storage().setFolder(dir);
    EXPECT_EQ(readRaw(SSaveLoad::kFileName), good);
}

TEST_F(SaveFileTest, ResetRemovesTheSaveAndItsBackup) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 9;
    ASSERT_TRUE(SSaveLoad::save());
    ASSERT_TRUE(SSaveLoad::save());
    SSaveLoad::resetSave();
    EXPECT_FALSE(fs::exists(file(SSaveLoad::kFileName)));
    EXPECT_FALSE(fs::exists(file(SSaveLoad::kBackupName)));
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 0);
    EXPECT_EQ(restart()->player_nuts, 0);
}

// Kills a saving child process at many instants; every next start must find the old or the
// new record, never a damaged one and never the defaults.
TEST_F(SaveFileTest, AProcessKilledWhileSavingNeverLosesTheRecord) {
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 1;
    ASSERT_TRUE(SSaveLoad::save());
    world.reset();
    std::mt19937 rng(1234);
    int lastSeen = 1;
    for (int round = 0; round < 60; ++round) {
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
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(rng() % 4000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto* r = restart();
        EXPECT_GE(r->player_nuts, lastSeen) << "round " << round;
        EXPECT_EQ(setAsideCount(), 0) << "round " << round;
        lastSeen = r->player_nuts;
        world.reset();
    }
    world = std::make_unique<engine::World>();
    EXPECT_GT(lastSeen, 1);
}

}  // namespace
