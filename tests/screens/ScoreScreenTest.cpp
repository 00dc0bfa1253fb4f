// The score screen: it counts the run up, pays each finished quest once (on the screen, or as
// the player leaves) and replaces it, keeps its buttons for the first seconds, and marks the
// workshop when something there has become affordable.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/WorkshopData.h"
#include "progress/permanentVariables.h"
#include "ride/UIGameVariables.h"
#include "scenes/SceneRegistry.h"
#include "screens/UIScore.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Plays the score scene frame by frame and checks its counters, quest payments and buttons against
// the save. The fixture sets the bank and the run's figures; a test then marks quests finished,
// opens the scene, advances it by seconds and reads texts, rows and balance. Payment comes either
// on the screen or through the Goto methods on leaving, and the balance shows whether a quest was
// paid twice. The last test opens no scene and asks affordable() directly.
constexpr float kFrame = 1.0f / 60;

class ScoreScreen : public ::testing::Test {
protected:
    TempFolder data;
    engine::World world;
    SGamePackageSaveNew* save = nullptr;

    // The storage folder is set before the save is fetched, and the figures are in place before
    // open() loads the scene. The 64 is 40 collected nuts plus 1234 / 50, cut to 24, for the
    // distance.
    void SetUp() override {
        engine::log::setQuiet(true);
        world.storage().setFolder(data.path());
        save = SGamePackageSaveNew::GetInstance();
        save->player_nuts = 64;  // the run's earnings are banked already
        permanentVariables* pv = permanentVariables::GetInstance();
        pv->setDistance(1234);
        pv->setNuts(40);
        registerGameScenes(world);
    }
    void TearDown() override { engine::log::setQuiet(false); }
    void open() {
        world.loadScene("Score");
        run(1);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    // Adding a half before the cast rounds to the nearest frame, so 0.6 s gives 36 frames even if
    // the division lands just below that.
    void runSeconds(float s) { run(static_cast<int>(s / kFrame + 0.5f)); }
    UIScore& score() { return *world.findObjectOfType<UIScore>(); }
    std::string value(const char* path) { return world.find(std::string("ScoreCanvas/") + path)->getComponent<engine::Text>()->text(); }
    bool buttonsUsable() {
        for (auto& b : score().buttons)
            if (!b->interactable()) return false;
        return true;
    }
    // Raises the counters of the quest in this slot to their target values. A failed ASSERT
    // returns from this helper only, not from the calling test.
    void finish(int slot) {
        Achievement* quest = Achieve::GetInstance()->findAchievement(UIGameVariables::questAchievement(slot));
        ASSERT_NE(quest, nullptr);
        for (auto& [name, counter] : quest->counters) quest->setCounterValue(name, counter.activeValue);
    }
    int row(int slot) const { return save->questProgress[static_cast<std::size_t>(slot)].index; }
};

}  // namespace

TEST_F(ScoreScreen, CountsTheRunUpAndShowsTheBank) {
    open();
    runSeconds(0.6f);
    const int halfway = std::stoi(value("Run/Value"));
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 64);
    runSeconds(0.7f);
    EXPECT_EQ(value("Distance/Value"), "1234");
    EXPECT_EQ(value("Nuts/Value"), "40");
    EXPECT_EQ(value("Run/Value"), "64") << "40 nuts and 1,234 m at a nut per 50";
    EXPECT_EQ(value("Bank/Value"), "64");
}

TEST_F(ScoreScreen, WithNoFinishedQuestTheButtonsComeAsSoonAsTheOpeningEnds) {
    open();
    EXPECT_FALSE(buttonsUsable());
    runSeconds(1.3f);
    EXPECT_TRUE(buttonsUsable()) << "well before the three seconds";
    EXPECT_EQ(save->player_nuts, 64);
}

TEST_F(ScoreScreen, FinishedQuestsArePaidOneByOneWithTheirRewardShownAndReplaced) {
    finish(0);
    finish(2);
    // Remembered before the scene opens, because payment replaces these entries in the save.
    const int first = row(0), third = row(2), second = row(1);
    open();
    runSeconds(1.3f + 0.7f);  // the opening, then the last slot's stamp and payment
    EXPECT_EQ(save->player_nuts, 64 + 100);
    EXPECT_EQ(value("Run/Value"), "164");
    EXPECT_EQ(value("Bank/Value"), "164");
    EXPECT_FALSE(buttonsUsable()) << "a removal waits three seconds again";
    // Long enough for the paid row to go and for slot 0 to be paid its 100 in turn.
    runSeconds(3.5f);
    EXPECT_EQ(save->player_nuts, 64 + 200);
    EXPECT_EQ(row(0), second) << "the unfinished quest moved up";
    EXPECT_NE(row(1), first);
    EXPECT_NE(row(2), third);
    runSeconds(3);
    EXPECT_TRUE(buttonsUsable());
    score().GotoMainMenu();
    EXPECT_EQ(save->player_nuts, 64 + 200) << "nothing is paid twice on leaving";
}

TEST_F(ScoreScreen, APaidQuestIsReplacedInTheSaveAtOnceAndLeavingDoesNotPayItAgain) {
    finish(2);
    const int third = row(2);
    open();
    runSeconds(1.3f + 0.7f);  // paid; its row is still on the screen
    ASSERT_EQ(save->player_nuts, 164);
    {
        // Loading in a second world reads what was stored, not what the open screen holds in
        // memory. The block ends that world before the first is used again.
        engine::World later;  // a game closed now
        later.storage().setFolder(data.path());
        SSaveLoad::load();
        EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 164);
        EXPECT_NE(SGamePackageSaveNew::GetInstance()->questProgress[2].index, third) << "and replaced with it";
    }
    score().GotoLoading();
    EXPECT_EQ(save->player_nuts, 164) << "leaving pays it no second time";
    EXPECT_NE(row(2), third);
}

TEST_F(ScoreScreen, QuestsTheScreenNeverPaidArePaidWhenThePlayerLeaves) {
    finish(0);
    finish(1);
    const int third = row(2);
    open();
    // Only one frame has run, well inside the opening, so both payments come from leaving. Rows a,
    // b, c become b, c, new and then c, new, new, which puts the third quest in slot 0.
    score().GotoMainMenu();
    EXPECT_EQ(save->player_nuts, 64 + 200) << "both, though the second moved up when the first went";
    EXPECT_EQ(row(0), third);
}

TEST(ScoreNotification, LightsWhenTheWorkshopHasSomethingThePlayerCanPayFor) {
    engine::World world;
    const WorkshopData* table = WorkshopData::Load();
    ASSERT_NE(table, nullptr);
    struct Case {
        int nuts;
        bool wado, tuli;
        // Levels already held; the price asked is that of the next one. Turbo 3 looks at
        // TurboLevels[4], magnet 0 at MagnetLevels[1] and bulletTime -1 at BulletTimeLevels[0].
        int magnet, startTurbo, turbo, bulletTime;
        bool lit;
    };
    // Each later row leaves a single thing to buy, so its price alone decides. The pairs at the
    // price and one nut below it show that the exact amount is enough.
    const Case cases[] = {// Riders bought and every level at its top: nothing to buy, however rich; the
                          // magnet at its top asks for no next price.
                          {1000000, true, true, 4, 4, 4, 2, false},
                          {table->WadoData.PanelBuyNuts, false, true, 4, 4, 4, 2, true},
                          {table->WadoData.PanelBuyNuts - 1, false, true, 4, 4, 4, 2, false},
                          {table->TurboLevels[4].PanelBuyNuts, true, true, 4, 4, 3, 2, true},
                          {table->TurboLevels[4].PanelBuyNuts - 1, true, true, 4, 4, 3, 2, false},
                          {table->BulletTimeLevels[0].PanelBuyNuts, true, true, 4, 4, 4, -1, true},
                          {table->MagnetLevels[1].PanelBuyNuts, true, true, 0, 4, 4, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(UIScore::affordable(*table, c.nuts, c.wado, c.tuli, c.magnet, c.startTurbo, c.turbo, c.bulletTime), c.lit)
            << c.nuts << " nuts, magnet " << c.magnet << ", turbo " << c.turbo;
}
