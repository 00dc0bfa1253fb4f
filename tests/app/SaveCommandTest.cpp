// `kipu save show|check|reset` as a player runs them on a data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/SaveCommand.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/app/CapturedOutput.h"
#include "tests/engine/data/NrbfTestWriter.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/platform/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so each one works on its own `folder`. The
// helpers fill it with saves, run the command on it and list what it holds.
class SaveCommandTest : public ::testing::Test {
protected:
    // The words go through the real parser, so `--data-dir` is what leads the command to the
    // test's folder.
    CapturedOutput run(const std::string& what) const {
        return captureOutput([&] { return runSaveCommand(CommandLine::parse({"save", what, "--data-dir", dir().string()})); });
    }
    const fs::path& dir() const { return folder.path(); }
    // Skips the first character of `name`: with a leading slash there, fs::path's `/` would throw
    // dir() away and keep the name alone.
    fs::path file(const char* name) const { return dir() / (name + 1); }
    // Saves a record holding `nuts`, as the game does (the previous file becomes the backup).
    void saveNuts(int nuts) const {
        engine::log::ScopedCapture quiet(false);
        engine::World world;
        // Set before load() and save(), which take no path of their own.
        world.storage().setFolder(dir());
        SSaveLoad::load();
        SGamePackageSaveNew::GetInstance()->player_nuts = nuts;
        ASSERT_TRUE(SSaveLoad::save());
    }
    // Every name in the folder with its content.
    std::map<std::string, std::string> snapshot() const {
        // The map is sorted by name, so two snapshots compare equal whatever order the folder is
        // listed in. A subfolder counts by name only; its content is not compared.
        std::map<std::string, std::string> out;
        for (auto& e : fs::directory_iterator(dir())) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] =
                e.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    }
    TempFolder folder;
};

}  // namespace

TEST_F(SaveCommandTest, ResetRemovesEverythingTheNextStartWouldLoad) {
    saveNuts(4);
    // The second save makes the first one the backup, so once the main file is removed the folder
    // holds 4 nuts, in the backup alone.
    saveNuts(5);
    fs::remove(file(SSaveLoad::kFileName));  // only the backup is left
    CapturedOutput r = run("reset");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("save removed"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(file(SSaveLoad::kBackupName)));
    // A new world loads from the same folder as the next start would. A backup left behind would
    // bring back 4 nuts, not 0.
    engine::World world;
    world.storage().setFolder(dir());
    SSaveLoad::load();
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 0);
    // With nothing there it says so.
    r = run("reset");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("no save to remove"), std::string::npos) << r.out;
}

TEST_F(SaveCommandTest, ResetInAFolderThatCannotChangeFailsAndSaysWhy) {
    saveNuts(4);
    unprivileged::letChildOnlyRead(dir());
    // The checks come back as text, empty when all of them held, and are asserted once outside.
    // Root would pass over the folder's permissions, hence the unprivileged run.
    std::string failure = unprivileged::run([&]() -> std::string {
        CapturedOutput r = run("reset");
        if (r.code == 0) return "exit 0; printed: " + r.out;
        if (r.out.find("save removed") != std::string::npos) return "claims the save is gone: " + r.out;
        if (r.err.find("Permission denied") == std::string::npos) return "no reason given: " + r.err;
        return {};
    });
    ::chmod(dir().c_str(), 0755);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(fs::exists(file(SSaveLoad::kFileName)));
}

TEST_F(SaveCommandTest, ShowAndCheckLeaveTheFolderAsItIs) {
    saveNuts(21);
    saveNuts(22);
    // The main file held 22 and the backup holds 21. With the main file damaged, show has to print
    // 21.
    std::ofstream(file(SSaveLoad::kFileName)) << "%%% damaged %%%";
    std::ofstream(file(SSaveLoad::kLegacyName), std::ios::binary) << "old";
    auto before = snapshot();
    CapturedOutput shown = run("show");
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"player_nuts\": 21"), std::string::npos) << shown.out;  // what a start would load
    EXPECT_EQ(snapshot(), before);
    CapturedOutput checked = run("check");
    // The damaged main file makes check fail even though the backup can still be loaded.
    EXPECT_EQ(checked.code, 1);
    EXPECT_EQ(snapshot(), before);

    // A legacy file alone is shown as it would convert, and stays unconverted.
    fs::remove(file(SSaveLoad::kFileName));
    fs::remove(file(SSaveLoad::kBackupName));
    {
        std::ofstream out(file(SSaveLoad::kLegacyName), std::ios::binary);
        auto bytes = nrbftest::fullLegacyFixture().bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Taken again because the folder now holds only the legacy file.
    before = snapshot();
    shown = run("show");
    EXPECT_NE(shown.out.find("\"player_nuts\": 12345"), std::string::npos) << shown.out;
    EXPECT_EQ(snapshot(), before);
}

// A ride's quests are counted afresh at the next start, but the file keeps what the last ride
// left: show prints that, not the fresh engine's zeros.
TEST_F(SaveCommandTest, ShowPrintsTheQuestCountersTheFileHolds) {
    // Declared outside the block because the name is needed after the world that supplied it is
    // gone.
    std::string counter;
    {
        engine::log::ScopedCapture quiet(false);
        engine::World world;
        world.storage().setFolder(dir());
        SSaveLoad::load();
        SGamePackageSaveNew* record = SGamePackageSaveNew::GetInstance();
        ASSERT_FALSE(record->questProgress.empty());
        engine::OrderedMap<std::string, float> values;
        // The quest's name is built from the first slot's index: index 3 would give "Quest3". The
        // first counter found under it is the one raised and looked for later.
        Achieve::GetInstance()->getAchievementValues("Quest" + std::to_string(record->questProgress[0].index), values);
        ASSERT_FALSE(values.empty());
        counter = values.keys().front();
        // Any count other than zero would do: it tells the saved value from a fresh engine's.
        Achieve::GetInstance()->incrementCounter(counter, 137);
        ASSERT_TRUE(SSaveLoad::save());
    }
    CapturedOutput shown = run("show");
    EXPECT_EQ(shown.code, 0) << shown.err;
    auto shownJson = nlohmann::json::parse(shown.out);
    // Keys and values are two lists side by side, so entry 0 of one belongs to entry 0 of the
    // other.
    const auto& slot = shownJson.at("questProgress").at(0);
    EXPECT_EQ(slot.at("questProgressKeys").at(0), counter);
    EXPECT_FLOAT_EQ(slot.at("questProgressValues").at(0).get<float>(), 137.0f);
}

TEST_F(SaveCommandTest, CheckNamesAFolderInTheFilesPlaceAndStrayTemporaries) {
    saveNuts(3);
    saveNuts(4);
    fs::remove(file(SSaveLoad::kFileName));
    // The path exists but is no file, so a test for mere existence would not be enough. The
    // backup, with 3 nuts, is still beside it.
    fs::create_directory(file(SSaveLoad::kFileName));
    // Gives a process number whose owner has ended: the child exits at once and is waited for.
    // _exit leaves the parent's exit handlers and buffered output alone.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The name carries that number: process 4711 would give ".SaveGameNew.dat.tmp-4711-0".
    const std::string stray = ".SaveGameNew.dat.tmp-" + std::to_string(gone) + "-0";
    std::ofstream(dir() / stray) << "half";
    CapturedOutput r = run("check");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out.find("a good record is there"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("folder"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(stray), std::string::npos) << r.out;
}

TEST_F(SaveCommandTest, CheckTellsAnUnreadableFileFromADamagedOne) {
    saveNuts(3);
    unprivileged::letChildWrite(dir());
    ::chmod(file(SSaveLoad::kFileName).c_str(), 0);
    // Mode 0 does not stop root from reading, so the command has to run unprivileged to meet the
    // error. An empty string again means that every check held.
    std::string failure = unprivileged::run([&]() -> std::string {
        CapturedOutput r = run("check");
        if (r.code != 1) return "exit " + std::to_string(r.code);
        if (r.out.find("damaged") != std::string::npos) return "called damaged: " + r.out;
        if (r.out.find("cannot be read") == std::string::npos || r.out.find("Permission denied") == std::string::npos)
            return "no reason: " + r.out;
        return {};
    });
    EXPECT_EQ(failure, "");
}
