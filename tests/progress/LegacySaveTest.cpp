/*
 * Runs start-up on a folder holding a legacy save, a new save, both or damaged ones, and checks
 * the loaded record and the files left behind. The fixture gives each test its own folder and
 * stands in for a restart by building a new World on it and loading again. What one start leaves
 * in the folder is therefore what the next one finds. The rule under test is that a legacy file is
 * removed only after it was read, and is otherwise kept under another name. A last test, without
 * the fixture, covers the date texts a save may hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/engine/data/NrbfTestWriter.h"

namespace fs = std::filesystem;

namespace {

class LegacySaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("kipu-legacy-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The world goes first, while the folder its storage points to still exists.
        world.reset();
        fs::remove_all(dir);
    }
    // Acts as a restart: the old world is destroyed before the new one is made, and the folder is
    // set before load() looks for files. Tests take the returned record afresh after each call.
    SGamePackageSaveNew* start() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->storage().setFolder(dir);
        SSaveLoad::load();
        return SGamePackageSaveNew::GetInstance();
    }
    void writeLegacy(const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps the bytes as they are, and the stream closes at the end of the
        // function, before a start reads the file.
        std::ofstream out(dir / "SaveGame.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare names by position.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
    std::unique_ptr<engine::World> world;
};

TEST_F(LegacySaveTest, ALegacyFileConvertsOnceAndIsReplacedByTheNewFile) {
    writeLegacy(nrbftest::fullLegacyFixture().bytes());
    // Taken before the start, so a date set during it cannot be earlier.
    engine::DateTime before = engine::DateTime::now();
    auto* r = start();
    EXPECT_EQ(files(), (std::vector<std::string>{"SaveGameNew.dat"}));
    EXPECT_EQ(r->player_nuts, 12345);
    EXPECT_EQ(r->record_distance, 8421);
    EXPECT_EQ(r->languageSystem, 4);
    EXPECT_FLOAT_EQ(r->sfxVolumen, 0.25f);
    EXPECT_EQ(r->magnetLevel, 3);
    EXPECT_TRUE(r->runningTuli);
    EXPECT_EQ(r->keys, 5);
    // The fixture's achievements are 3 with 1, 0 with 12 and 17 with 2; only the last can give
    // this 2.
    EXPECT_EQ(r->getAchievementValue(JUMP_DISTANCE), 2);
    // The slots come from the stream, not from a fresh draw.
    EXPECT_EQ(r->questProgress[0].index, 5);
    EXPECT_EQ(r->questProgress[1].index, 41);
    EXPECT_EQ(r->questProgress[0].startTime, "12/31/2019 23:59:59");
    // Fields the old format did not have: the defaults of a new record, dates at start-up.
    auto daily = engine::parseDateTime(r->dailyChestStartDateTime);
    ASSERT_TRUE(daily);
    EXPECT_GE(*daily, before);
    // A second start reads the new file only.
    r = start();
    EXPECT_EQ(r->player_nuts, 12345);
    EXPECT_EQ(r->questProgress[1].index, 41);
}

TEST_F(LegacySaveTest, WithBothFilesTheNewOneIsUsedAndTheLegacyOneGoesOnceRead) {
    start();
    // Differs from the legacy file's 12345, so the count alone tells which file was used.
    SGamePackageSaveNew::GetInstance()->player_nuts = 3;
    ASSERT_TRUE(SSaveLoad::save());
    writeLegacy(nrbftest::fullLegacyFixture().bytes());
    auto* r = start();
    EXPECT_EQ(r->player_nuts, 3);
    EXPECT_FALSE(fs::exists(dir / "SaveGame.dat"));
}

TEST_F(LegacySaveTest, ADamagedNewFileWithoutABackupLetsTheLegacyFileConvert) {
    writeLegacy(nrbftest::fullLegacyFixture().bytes());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // start.
    std::ofstream(dir / "SaveGameNew.dat") << "%%% not a save %%%";
    engine::log::ScopedCapture capture(false);
    auto* r = start();
    EXPECT_EQ(r->player_nuts, 12345);
    EXPECT_TRUE(capture.contains("legacy"));
    auto names = files();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "SaveGameNew.dat");  // written from the legacy record, which then went
    // rfind from position 0 tests for a prefix only; the rest of the name is left open.
    EXPECT_EQ(names[1].rfind("SaveGameNew.dat.damaged-", 0), 0u) << names[1];
    // Another start must find the converted record in the new file, as the legacy one is gone.
    EXPECT_EQ(start()->player_nuts, 12345);
}

TEST_F(LegacySaveTest, ALegacyFileThatCannotBeReadIsKeptEvenBesideAGoodNewFile) {
    start();
    SGamePackageSaveNew::GetInstance()->player_nuts = 3;
    ASSERT_TRUE(SSaveLoad::save());
    writeLegacy({1, 2, 3, 4, 5});
    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(start()->player_nuts, 3);
    int kept = 0;
    // Adds 1 for each name with this prefix. SaveGameNew.dat does not count, since it has an N
    // where the prefix has a dot.
    for (auto& name : files()) kept += name.rfind("SaveGame.dat", 0) == 0;
    EXPECT_EQ(kept, 1);  // moved aside, never deleted unread
}

TEST_F(LegacySaveTest, AnUnreadableOrForeignLegacyFileIsKeptAsideAndTheGameStartsFresh) {
    auto foreign = nrbftest::fullLegacyFixture();
    // The stream stays well formed and complete; only its class and library are foreign, unlike
    // the five loose bytes of the other case.
    foreign.recordClass = "System.Diagnostics.Process";
    foreign.library = "System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    const std::vector<std::vector<std::uint8_t>> cases = {
        {1, 2, 3, 4, 5},
        foreign.bytes(),
    };
    for (const auto& bytes : cases) {
        // Both cases run in one test, so the folder is emptied here to keep the first one's
        // set-aside file out of the second one's count.
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeLegacy(bytes);
        engine::log::ScopedCapture capture(false);
        auto* r = start();
        EXPECT_EQ(r->player_nuts, 0);
        EXPECT_TRUE(capture.contains(engine::log::Level::Error, "legacy"));
        auto names = files();
        // Just the set-aside file: starting fresh has not yet written a new save.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("SaveGame.dat.unreadable-", 0), 0u) << names[0];
    }
}

TEST_F(LegacySaveTest, NullSlotsAndRowsOutsideTheTableAreHandled) {
    auto f = nrbftest::fullLegacyFixture();
    f.quests = nrbftest::Quests{std::nullopt,
                                nrbftest::LegacyQuest{std::nullopt, 999, false, std::nullopt},
                                nrbftest::LegacyQuest{"1/3/2020 10:30:00", 2, false, nrbftest::Counters{}}};
    writeLegacy(f.bytes());
    engine::log::ScopedCapture capture(false);
    auto* r = start();
    EXPECT_EQ(r->questProgress[0].index, 0);    // a null slot keeps a default slot
    EXPECT_EQ(r->questProgress[1].index, 999);  // kept until replaced, without an achievement
    // The legacy slot had a null start time, so loading must have filled one in.
    EXPECT_FALSE(r->questProgress[1].startTime.empty());
    EXPECT_EQ(r->questProgress[2].index, 2);
    EXPECT_FALSE(Achieve::GetInstance()->checkAchievement("Quest999"));
    // An index without a table row must not stop the record from being saved again.
    EXPECT_TRUE(SSaveLoad::save());
}

TEST_F(LegacySaveTest, AMultiRunQuestResumesAfterARestartAndOthersStartFromZero) {
    auto* r = start();
    // Row 7 is a multi-run distance quest of 1500 m; row 0 is a single-run quest.
    r->questProgress[0].index = 7;
    r->questProgress[1].index = 0;
    // Called after the indexes change, so that the counting below goes to rows 7 and 0 and not to
    // the quests drawn at the start.
    r->SetupActiveAchievements();
    Achieve::GetInstance()->incrementCounter("distance", 300);
    // Kept from before the restart, with the 300 counted; afterwards the single-run quest must
    // show something else.
    std::string single = Achieve::GetInstance()->GetAchievementCountersProgress("Quest0");
    ASSERT_TRUE(SSaveLoad::save());
    start();
    // The 300 counted before saving are back out of 1500, through load() alone, as start() makes
    // no separate setup call.
    EXPECT_EQ(Achieve::GetInstance()->GetAchievementCountersProgress("Quest7"), "300/1500");
    EXPECT_NE(Achieve::GetInstance()->GetAchievementCountersProgress("Quest0"), single);
}

}  // namespace

TEST(SavedDateTime, DeviceFormsAreReadAndGarbageCountsAsNow) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute;
    };
    // The same moment in four forms. 7:05 PM must become hour 19, and 22 in first place can only
    // be a day, since there is no month 22.
    const Case cases[] = {
        {"12/22/2026 19:05:09", 2026, 12, 22, 19, 5},
        {"12/22/2026 7:05:09 PM", 2026, 12, 22, 19, 5},
        {"22/12/2026 19:05:09", 2026, 12, 22, 19, 5},
        {"22.12.2026 19:05:09", 2026, 12, 22, 19, 5},
    };
    for (const auto& c : cases) {
        engine::DateTime t = SGamePackageSaveNew::readDateTime(c.text);
        EXPECT_EQ(t.year(), c.year) << c.text;
        EXPECT_EQ(t.month(), c.month) << c.text;
        EXPECT_EQ(t.day(), c.day) << c.text;
        EXPECT_EQ(t.hour(), c.hour) << c.text;
        EXPECT_EQ(t.minute(), c.minute) << c.text;
    }
    engine::log::ScopedCapture capture(false);
    engine::DateTime before = engine::DateTime::now();
    engine::DateTime t = SGamePackageSaveNew::readDateTime("not a date");
    // Unreadable text gives the current time, so the result is no earlier than the time taken just
    // before; the warning must quote the text.
    EXPECT_GE(t, before);
    EXPECT_TRUE(capture.contains(engine::log::Level::Warning, "not a date"));
}
