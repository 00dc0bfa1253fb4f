// The bot, playing through the screens, spends as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// A save as a player has it after a few rides: nuts to spend and a cart's pieces complete
// (or two carts').
void writeSave(const TempFolder& data, bool twoCarts = false) {
    engine::World world;
    // Set before the save is written, so the file lands in the test's folder, the same one the
    // ride gets through --data-dir.
    world.storage().setFolder(data.path());
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    save->player_nuts = 1200;
    save->keys = 2;
    save->piecesOfCar[1] = 15;  // the Whirlo, unlocked
    if (twoCarts) save->piecesOfCar[2] = 20;  // and the Bolido
    // ASSERT_TRUE fits here because the function returns void; on failure it leaves this helper
    // only, not the test that called it.
    ASSERT_TRUE(SSaveLoad::save());
}

// Loads the save in a short-lived world of its own. The record goes back by value, since that
// world ends with the function.
SGamePackageSaveNew readSave(const TempFolder& data) {
    engine::World world;
    world.storage().setFolder(data.path());
    SSaveLoad::load();
    return *SGamePackageSaveNew::GetInstance();
}

}  // namespace

TEST(ShopBot, FromTheMenuItBuysOpensStartsAndChoosesThroughPresses) {
    TempFolder data;
    writeSave(data);
    CommandLine cl = CommandLine::parse(
        {"--headless", "--autoplay", "--scene", "Intro", "--seconds", "90", "--seed", "4", "--data-dir", data.path().string()});
    ASSERT_EQ(cl.error, "");
    HeadlessRide run = runHeadlessRide(cl);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    const auto& spent = run.summary.spent;
    ASSERT_FALSE(spent.empty());
    // Either kind of purchase will do: one workshop level and no rider gives 1 + 0, which passes.
    EXPECT_GE(spent.at("workshopLevels") + spent.at("ridersBought"), 1);
    EXPECT_EQ(spent.at("dailyChestsOpened"), 1);
    EXPECT_GE(spent.at("chestsStarted"), 1);
    EXPECT_EQ(spent.at("cartsChosen"), 1);

    const SGamePackageSaveNew save = readSave(data);
    EXPECT_EQ(save.currentCar, 1);
    EXPECT_EQ(save.cars, std::vector<int>{1});
    EXPECT_EQ(save.dailyOpeningChestIndex, 1);
    // The bound sits just above the starting 1200, leaving room for a few nuts picked up: 1209
    // passes and 1210 fails.
    EXPECT_LT(save.player_nuts, 1200 + 10) << "nuts went on the workshop";
    // Level 0 already counts as bought, hence >= 0 and not > 0; one raised level or one running
    // rider is enough.
    const bool bought = save.turboLevel >= 0 || save.bulletTimeLevel >= 0 || save.startTurboLevel >= 0 ||
                        save.magnetLevel >= 0 || save.runningWado || save.runningTuli;
    EXPECT_TRUE(bought);
    const std::vector<std::string>& scenes = run.summary.scenes;
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "WorkShop"), scenes.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "ChestMarket"), scenes.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "PlayScene"), scenes.end()) << "and then it rides";
}

TEST(ShopBot, ItChoosesEachNewCartOnceAndThenRides) {
    // With two new carts the bot took one, then the other, then the first again, round the
    // garage for good.
    TempFolder data;
    writeSave(data, true);
    CommandLine cl = CommandLine::parse(
        {"--headless", "--autoplay", "--scene", "Intro", "--seconds", "90", "--seed", "4", "--data-dir", data.path().string()});
    ASSERT_EQ(cl.error, "");
    HeadlessRide run = runHeadlessRide(cl);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_FALSE(run.summary.spent.empty());
    // An exact count, so a third choice would fail here even if both carts end up in the save.
    EXPECT_EQ(run.summary.spent.at("cartsChosen"), 2);
    const SGamePackageSaveNew save = readSave(data);
    std::vector<int> chosen = save.cars;
    // Sorted because the order of choosing does not matter: 2, 1 becomes 1, 2 and passes, while a
    // repeated 1, 2, 1 becomes 1, 1, 2 and fails.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
    const std::vector<std::string>& scenes = run.summary.scenes;
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "PlayScene"), scenes.end()) << "and then it rides";
}
