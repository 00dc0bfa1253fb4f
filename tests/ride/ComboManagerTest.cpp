/*
 * Drives the combo manager through take-offs, poses, turns and landings, and checks what it pays
 * and what it asks of its two captions. Spies replace the captions and the nut tally, so a test
 * reads back an ordered list of calls and a list of payments. A jump begins with a direction, may
 * gain a pose and a turn, and ends with a landing; a good landing looks the recorded tricks up in
 * a small table and pays the score found there. The caption in use, the last score and the
 * multiplier carry over from jump to jump, so the order of jumps within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/ComboManager.h"

using CE = ComboEnum;
using PT = DataGame::powerUpType;
using Combo = CombosData::Combo;

namespace {

// Records what the manager asks of a caption.
class CaptionSpy : public comboTextBehaviour {
public:
    // Calls are kept in the order made, arguments included, so a test can check sequence as well
    // as count. The overrides do not call the base class, so nothing moves or changes colour.
    std::vector<std::string> calls;
    std::string tag;

    void initialize(engine::Vector2 size) override { calls.push_back(fmt("initialize {}x{}", size.x, size.y)); }
    void positionInitial() override { calls.push_back("positionInitial"); }
    void setTagCombo(const std::string& t) override {
        // The latest tag is also kept on its own, because each new reading of the degrees may
        // rewrite it.
        tag = t;
        calls.push_back("tag " + t);
    }
    void setFinalTextCombo(const std::string& f, const std::string& s) override { calls.push_back("final " + f + " | " + s); }
    void showText() override { calls.push_back("showText"); }
    void scaleUpTexts() override { calls.push_back("scaleUp"); }
    void moveNextPosition() override { calls.push_back("moveNext"); }
    void setColor(bool good) override { calls.push_back(good ? "color good" : "color bad"); }
    void hideTexts(bool good) override { calls.push_back(good ? "hide good" : "hide bad"); }
    void leaveUnfinished() override { calls.push_back("leave"); }

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    bool has(const std::string& call) const { return count(call) > 0; }

private:
    // Fills the first two {} in turn and cuts the sizes to whole numbers, so 512 and 715 give
    // "512x715". A pattern needs both {}, as replace throws when find comes back empty-handed.
    static std::string fmt(const char* pattern, float a, float b) {
        std::string s = pattern;
        s.replace(s.find("{}"), 2, std::to_string(static_cast<int>(a)));
        s.replace(s.find("{}"), 2, std::to_string(static_cast<int>(b)));
        return s;
    }
};

class NutsSpy : public recollectNuts {
public:
    std::vector<int> paid;
    // The parameter is an int, so any fraction of the points is already gone when the amount
    // arrives here.
    void addCoins(int coins) override { paid.push_back(coins); }
};

// The three numbers are the points for one, two and three riders, in that order.
Combo combo(std::string name, std::vector<CE> tricks, std::vector<PT> powers, int one, int two, int three) {
    return Combo{std::move(name), std::move(tricks), std::move(powers), one, two, three};
}

std::shared_ptr<CombosData> scenarioTable() {
    auto t = std::make_shared<CombosData>();
    // Order matters: jump_180 stands before magnet_jump_180 because the first entry holding the
    // tricks wins when no power-up is recorded. The entries worth zero serve as tags: a pose tag
    // pairs the pose with its direction, and a power-up tag has no tricks and a single power-up.
    t->withoutPose = {
        combo("tag_jump", {CE::CE_JUMP}, {}, 10, 15, 20),
        combo("tag_back", {CE::CE_JUMP_BACKWARD}, {}, 12, 18, 24),
        combo("jump_180", {CE::CE_JUMP, CE::CE_TURN_180}, {}, 20, 25, 40),
        combo("jump_360", {CE::CE_JUMP, CE::CE_TURN_360}, {}, 40, 60, 80),
        combo("jump_540", {CE::CE_JUMP, CE::CE_TURN_540}, {}, 70, 105, 140),
        combo("jump_720", {CE::CE_JUMP, CE::CE_TURN_720}, {}, 110, 165, 220),
        combo("tag_up", {CE::CE_UP, CE::CE_JUMP}, {}, 0, 0, 0),
        combo("tag_down", {CE::CE_DOWN, CE::CE_JUMP}, {}, 0, 0, 0),
        combo("tag_back_up", {CE::CE_UP, CE::CE_JUMP_BACKWARD}, {}, 0, 0, 0),
        combo("tag_magnet", {}, {PT::PT_MAGNETISM}, 0, 0, 0),
        combo("tag_turbo", {}, {PT::PT_TURBO_INVENCIBILITY}, 0, 0, 0),
        combo("magnet_jump_180", {CE::CE_JUMP, CE::CE_TURN_180}, {PT::PT_MAGNETISM, PT::PT_BULLET_TIME}, 50, 75, 100),
    };
    // A pose list is chosen by direction and pose together: this one is for up on a forward jump,
    // the next for down on a forward jump, the last for up on a backward jump.
    t->poseDisco = {combo("disco", {CE::CE_JUMP, CE::CE_UP}, {}, 30, 45, 60),
                    combo("disco_180", {CE::CE_JUMP, CE::CE_UP, CE::CE_TURN_180}, {}, 55, 80, 110)};
    t->posePirata = {combo("pirate", {CE::CE_JUMP, CE::CE_DOWN}, {}, 35, 50, 70)};
    t->poseMusic = {combo("music", {CE::CE_JUMP_BACKWARD, CE::CE_UP}, {}, 40, 60, 80)};
    return t;
}

std::shared_ptr<DataGame::PowerUpBase> entry(PT type, float timer) {
    auto e = std::make_shared<DataGame::PowerUpBase>();
    e->type = type;
    e->timer = timer;
    // Each entry gets a vector of its own, so changing one power-up's timers cannot touch
    // another's.
    e->removeTimer = std::make_shared<std::vector<float>>(std::vector<float>{30, 30, 30, 30, 30});
    return e;
}

class ComboManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The save object is a singleton that outlives the fixture, so levels that another test
        // may have left are reset before DataGame is created.
        SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
        save->magnetLevel = 0;
        save->turboLevel = 0;
        dataGame = &world.createObject("DataGame").addComponent<DataGame>();
        dataGame->PowerUpsTypes = {entry(PT::PT_MAGNETISM, 8), entry(PT::PT_TURBO_INVENCIBILITY, 5),
                                   entry(PT::PT_FIRST_CHARACTER, -1), entry(PT::PT_SECOND_CHARACTER, -1)};
        // Components added inside build awake when the lambda has returned, so the manager finds
        // its captions, table and tally in place. A component added outside build awakes at once.
        world.build([&] {
            nuts = &world.createObject("Nuts").addComponent<NutsSpy>();
            captions[0] = &world.createObject("Combo1").addComponent<CaptionSpy>();
            captions[1] = &world.createObject("Combo2").addComponent<CaptionSpy>();
            manager = &world.createObject("ComboManager").addComponent<ComboManager>();
            manager->combosName = {captions[0], captions[1]};
            manager->data = scenarioTable();
        });
        // Awake has already logged the layout call on each caption; clearing it lets the tests
        // start from empty lists.
        for (auto* c : captions) c->calls.clear();
    }

    // A whole jump: take-off, optional poses, the turn, the landing.
    void jump(CE direction, std::vector<CE> poses, int degrees, CE landing) {
        manager->setCombo(direction);
        for (CE p : poses) manager->setCombo(p);
        // Sends the turn as a growing reading: 200 gives 10, 60, 110, 160 and then 200 itself.
        // With 0 no reading is sent at all, which makes a jump without a turn.
        for (int d = 10; d < degrees; d += 50) manager->setDegrees(d);
        if (degrees > 0) manager->setDegrees(degrees);
        manager->setCombo(landing);
    }

    // currentTextShowing is -1 until a caption has been claimed, so this may be called only after
    // a jump that showed something.
    CaptionSpy& current() { return *captions[static_cast<std::size_t>(manager->currentTextShowing)]; }

    engine::World world;
    DataGame* dataGame = nullptr;
    NutsSpy* nuts = nullptr;
    CaptionSpy* captions[2] = {nullptr, nullptr};
    ComboManager* manager = nullptr;
};

}  // namespace

TEST_F(ComboManagerTest, AwakeRegistersFindsTheTallyAndLaysOutBothCaptions) {
    EXPECT_EQ(ComboManager::instance(), manager);
    EXPECT_EQ(ComboManager::GetInstance(), manager);
    EXPECT_EQ(manager->nuts.get(), nuts);
    // This world has no tally, and its manager does not pick up the one from the fixture's world.
    // Being the last to awake, it takes over the shared instance.
    engine::World other;
    ComboManager& lone = other.createObject("ComboManager").addComponent<ComboManager>();
    EXPECT_EQ(lone.nuts.get(), nullptr);
    EXPECT_EQ(ComboManager::instance(), &lone);
}

TEST_F(ComboManagerTest, CaptionsAreLaidOutWhenTheManagerAwakes) {
    engine::World w;
    CaptionSpy* c = nullptr;
    w.build([&] {
        c = &w.createObject("c").addComponent<CaptionSpy>();
        auto& m = w.createObject("m").addComponent<ComboManager>();
        // The caption is assigned after addComponent and still gets laid out, because Awake waits
        // for the end of build. The second slot stays unset, which Awake accepts.
        m.combosName[0] = c;
    });
    EXPECT_EQ(c->calls, std::vector<std::string>{"initialize 512x715"});
}

// A turn has to exceed 60 degrees to count. At exactly 60 and without a pose neither landing is
// judged, so no caption is claimed and not even a zero is paid.
TEST_F(ComboManagerTest, SmallTurnWithoutPosePaysAndShowsNothing) {
    jump(CE::CE_JUMP, {}, 60, CE::CE_CAR_LAND_GOOD);
    jump(CE::CE_JUMP, {}, 60, CE::CE_CAR_LAND_BAD);
    EXPECT_TRUE(nuts->paid.empty());
    EXPECT_TRUE(captions[0]->calls.empty());
    EXPECT_TRUE(captions[1]->calls.empty());
}

TEST_F(ComboManagerTest, TurnShowsTheDegreesAndAGoodLandingPaysTheTurnCombo) {
    engine::log::ScopedCapture capture(false);
    // Take-off records the direction and its tag but leaves the captions alone until a pose or a
    // large enough turn gives them something to show.
    manager->setCombo(CE::CE_JUMP);
    EXPECT_EQ(manager->comboPlayingList, std::vector<CE>{CE::CE_JUMP});
    EXPECT_EQ(manager->currentTagCombo, "tag_jump");
    EXPECT_TRUE(captions[0]->calls.empty());  // built, not yet shown

    // The first reading claims the caption and shows it; the second just rewrites its tag. The
    // degrees are joined to the stored tag for display, so 200 replaces 100 instead of following
    // it.
    manager->setDegrees(100);
    manager->setDegrees(200);
    CaptionSpy& c = *captions[0];
    EXPECT_EQ(manager->currentTextShowing, 0);
    EXPECT_EQ(c.tag, "tag_jump + 200");
    EXPECT_EQ(manager->currentTagCombo, "tag_jump");  // degrees are never stored in the tag
    EXPECT_EQ(c.count("positionInitial"), 1);
    EXPECT_EQ(c.count("showText"), 1);

    // 200 degrees falls in the 180 class, and with one rider jump_180 is worth 20.
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid, std::vector<int>{20});
    EXPECT_TRUE(manager->comboPlayingList.empty());
    // The last four calls are compared in order: the final text is set before the colour, the
    // pulse and the exit.
    std::vector<std::string> tail(c.calls.end() - 4, c.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"final jump_180 | 20", "color good", "scaleUp", "hide good"}));
    EXPECT_TRUE(capture.contains(engine::log::Level::Info, "Nuts COMBOFINAL 20"));
    EXPECT_TRUE(captions[1]->calls.empty());

    manager->setCombo(CE::CE_CAR_LAND_GOOD);  // a later rope frame: nothing left to pay
    EXPECT_EQ(nuts->paid.size(), 1u);
}

// A class starts one degree above its limit of 160, 340, 520 or 700: 160 still pays 10 for the
// plain jump, 161 pays 20. There is no class beyond the last, so 1500 degrees gives the 720 combo.
TEST_F(ComboManagerTest, TurnClassBoundaries) {
    const struct {
        int degrees;
        const char* name;
        int points;
    } cases[] = {
        {61, "tag_jump", 10},   {160, "tag_jump", 10},  {161, "jump_180", 20}, {340, "jump_180", 20},
        {341, "jump_360", 40},  {520, "jump_360", 40},  {521, "jump_540", 70}, {700, "jump_540", 70},
        {701, "jump_720", 110}, {1500, "jump_720", 110},
    };
    for (const auto& k : cases) {
        nuts->paid.clear();
        jump(CE::CE_JUMP, {}, k.degrees, CE::CE_CAR_LAND_GOOD);
        EXPECT_EQ(nuts->paid, std::vector<int>{k.points}) << k.degrees;
        // A good landing ends with four calls, the final text first among them, so it stands
        // fourth from the end. The captions alternate between the jumps, hence current().
        EXPECT_EQ(current().calls.end()[-4], std::string("final ") + k.name + " | " + std::to_string(k.points))
            << k.degrees;
    }
}

TEST_F(ComboManagerTest, PoseIsTaggedShownAndNamedFromItsDirectionsList) {
    manager->setCombo(CE::CE_JUMP);
    // A pose makes the jump worth showing at once; no turn is needed.
    manager->setCombo(CE::CE_UP);
    EXPECT_EQ(manager->comboPlayingList, (std::vector<CE>{CE::CE_JUMP, CE::CE_UP}));
    EXPECT_EQ(captions[0]->tag, "tag_jump + tag_up");
    EXPECT_EQ(captions[0]->count("showText"), 1);
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid, std::vector<int>{30});
    EXPECT_TRUE(captions[0]->has("final disco | 30"));

    // 250 degrees adds the 180 class to the jump and the pose, which matches disco_180 and pays
    // 55. This jump takes the second caption and the next one returns to the first.
    jump(CE::CE_JUMP, {CE::CE_UP}, 250, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid.back(), 55);
    EXPECT_TRUE(captions[1]->has("tag tag_jump + tag_up + 250"));
    EXPECT_TRUE(captions[1]->has("final disco_180 | 55"));

    // The same pose on a backward jump selects another list and another tag, so the result is
    // music and not disco.
    jump(CE::CE_JUMP_BACKWARD, {CE::CE_UP}, 0, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid.back(), 40);
    EXPECT_TRUE(captions[0]->has("tag tag_back + tag_back_up"));
    EXPECT_TRUE(captions[0]->has("final music | 40"));
}

TEST_F(ComboManagerTest, SecondPoseIsNotStoredButChoosesTheListSearched) {
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);  // score of the last match: 20
    manager->setCombo(CE::CE_JUMP);
    manager->setCombo(CE::CE_UP);
    manager->setCombo(CE::CE_DOWN);
    EXPECT_EQ(manager->comboPlayingList, (std::vector<CE>{CE::CE_JUMP, CE::CE_UP}));
    EXPECT_EQ(manager->currentPose, CE::CE_DOWN);
    EXPECT_EQ(current().count("tag tag_jump + tag_up"), 1);  // the second pose changed nothing shown
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    // Searched among the downward poses, which hold no [jump, up]: no name, the last score.
    EXPECT_EQ(nuts->paid.back(), 20);
    EXPECT_TRUE(current().has("final  | 20"));

    // With jump and up added to the downward list, the same sequence finds a name: the second pose
    // picks the list, while the first is what gets matched.
    manager->data->posePirata.push_back(combo("disco_then_pirate", {CE::CE_UP, CE::CE_JUMP}, {}, 90, 95, 99));
    jump(CE::CE_JUMP, {CE::CE_UP, CE::CE_DOWN}, 0, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid.back(), 90);
}

TEST_F(ComboManagerTest, PoseBeforeTakeOffIsNotStored) {
    // Before take-off a pose sets currentPose but adds no trick. Take-off then clears it, so the
    // landing finds neither pose nor turn and pays nothing.
    manager->setCombo(CE::CE_UP);
    EXPECT_TRUE(manager->comboPlayingList.empty());
    EXPECT_EQ(manager->currentPose, CE::CE_UP);
    manager->setCombo(CE::CE_JUMP);
    EXPECT_EQ(manager->currentPose, CE::NONE);
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    EXPECT_TRUE(nuts->paid.empty());
}

TEST_F(ComboManagerTest, PowerUpAtTakeOffIsTaggedAndRequiredByTheFinalName) {
    dataGame->AddPowerUpOfType(PT::PT_FIRST_CHARACTER, 0);  // riders come first and are skipped
    dataGame->AddPowerUpOfType(PT::PT_MAGNETISM, 0);
    manager->setCombo(CE::CE_JUMP);
    manager->setCombo(CE::CE_UP);
    // This list holds what was recorded for the jump, while powerUps, checked below, still has
    // both active power-ups in it.
    EXPECT_EQ(manager->powerUpPlayingList, std::vector<PT>{PT::PT_MAGNETISM});
    // The tag puts the power-up first, then the direction, then the pose.
    EXPECT_EQ(current().tag, "tag_magnet + tag_jump + tag_up");
    EXPECT_EQ(manager->powerUps.size(), 2u);
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    // The disco list has no magnet entry: no name, and the table's stored score of 0.
    EXPECT_EQ(nuts->paid, std::vector<int>{0});
    EXPECT_TRUE(current().has("final  | 0"));

    // No frame runs in this test, so the magnet is still active at this take-off. jump_180 names
    // no power-up and is passed over; magnet_jump_180 matches and pays 50.
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid.back(), 50);
    EXPECT_TRUE(current().has("final magnet_jump_180 | 50"));

    // A power-up that starts after take-off is not part of the jump.
    dataGame->RemovePowerUpOfType(PT::PT_MAGNETISM);
    manager->setCombo(CE::CE_JUMP);
    dataGame->AddPowerUpOfType(PT::PT_MAGNETISM, 0);
    manager->setDegrees(200);
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    EXPECT_TRUE(manager->powerUpPlayingList.empty());
    EXPECT_EQ(nuts->paid.back(), 20);
}

TEST_F(ComboManagerTest, RiderPowerUpsAreNeverRecorded) {
    // With riders alone active, the jump is treated as if it had no power-up: the tag gets no
    // extra part and the landing finds plain jump_180, worth 20.
    dataGame->AddPowerUpOfType(PT::PT_FIRST_CHARACTER, 0);
    dataGame->AddPowerUpOfType(PT::PT_SECOND_CHARACTER, 0);
    manager->setCombo(CE::CE_JUMP);
    EXPECT_TRUE(manager->powerUpPlayingList.empty());
    EXPECT_EQ(manager->currentTagCombo, "tag_jump");
    manager->setDegrees(200);
    manager->setCombo(CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid, std::vector<int>{20});
}

TEST_F(ComboManagerTest, MultipliedPointsAreTruncatedForTheTallyButShownInFull) {
    engine::log::ScopedCapture capture(false);
    // Two riders make jump_180 worth 25, and 25 x 1.5 = 37.5. The tally receives 37, while the
    // caption and the log keep 37.5.
    manager->setPointsMultiplier(1.5f);
    manager->setNumberCharacters(2);
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid, std::vector<int>{37});
    EXPECT_TRUE(current().has("final jump_180 | 37.5"));
    EXPECT_TRUE(capture.contains(engine::log::Level::Info, "Nuts COMBOFINAL 37.5"));

    // The multiplier stays set for this second jump: 40 x 1.5 = 60, which the caption shows
    // without a decimal part.
    manager->setNumberCharacters(3);
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(nuts->paid.back(), 60);
    EXPECT_TRUE(current().has("final jump_180 | 60"));
}

TEST_F(ComboManagerTest, BadLandingKeepsTheJumpAndALaterGoodEventPaysIt) {
    manager->setCombo(CE::CE_JUMP);
    manager->setDegrees(200);
    // A bad landing finishes the caption but not the jump: tricks and degrees stay recorded, so
    // the next good event can still be paid for them.
    manager->setCombo(CE::CE_CAR_LAND_BAD);
    EXPECT_TRUE(nuts->paid.empty());
    EXPECT_EQ(manager->comboPlayingList, std::vector<CE>{CE::CE_JUMP});
    EXPECT_EQ(manager->currentDegrees, 200);
    // No final text is set on a bad landing, so the caption keeps its running tag while it changes
    // colour, pulses and leaves.
    std::vector<std::string> tail(captions[0]->calls.end() - 3, captions[0]->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"color bad", "scaleUp", "hide bad"}));
    EXPECT_FALSE(captions[0]->has("final jump_180 | 20"));

    manager->setCombo(CE::CE_CAR_LAND_GOOD);  // over a rope before the next take-off
    EXPECT_EQ(nuts->paid, std::vector<int>{20});
    EXPECT_TRUE(captions[0]->has("final jump_180 | 20"));
}

TEST_F(ComboManagerTest, CaptionsAlternateAndTheFinishedOneIsPushedUp) {
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(manager->currentTextShowing, 0);
    // The first caption claimed has no predecessor, so there is nothing to push up yet.
    EXPECT_FALSE(captions[0]->has("moveNext"));

    // Showing this jump claims the second caption and makes the first one the old one, which is
    // pushed up at that moment.
    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_BAD);
    EXPECT_EQ(manager->currentTextShowing, 1);
    EXPECT_EQ(manager->oldTextShowing, 0);
    EXPECT_EQ(captions[0]->count("moveNext"), 1);
    EXPECT_EQ(captions[1]->count("positionInitial"), 1);

    // A landing with nothing to judge leaves its caption unclaimed and unfinished.
    jump(CE::CE_JUMP, {}, 30, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(manager->currentTextShowing, 1);
    // The 30 degree jump claimed no caption, so this pose moves on from caption 1 to caption 0,
    // which is reset for its second use.
    jump(CE::CE_JUMP, {CE::CE_DOWN}, 0, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(manager->currentTextShowing, 0);
    EXPECT_EQ(captions[1]->count("moveNext"), 1);
    EXPECT_EQ(captions[0]->count("positionInitial"), 2);

    jump(CE::CE_JUMP, {}, 200, CE::CE_CAR_LAND_GOOD);
    EXPECT_EQ(manager->currentTextShowing, 1);
    EXPECT_EQ(captions[0]->count("moveNext"), 2);
}

// A caption shown for a jump that got no verdict leaves when the next jump claims the other
// one, instead of staying under it; a finished or never shown caption does not.
TEST_F(ComboManagerTest, AShownCaptionWithoutAVerdictLeavesWhenTheNextJumpIsShown) {
    const struct {
        const char* what;
        std::function<void(ComboManager&)> firstJump;
        bool leaves;
    } cases[] = {
        {"a take-off again in the air",
         [](ComboManager& m) {
             // No landing follows, so the next take-off finds this caption still on screen.
             m.setCombo(CE::CE_JUMP);
             m.setCombo(CE::CE_DOWN);
         },
         true},
        {"a turn that fell back under what is shown",
         [](ComboManager& m) {
             // 90 degrees shows the caption, then 30 takes the turn back under the limit. The good
             // landing has nothing left to judge, and the caption stays without a verdict.
             m.setCombo(CE::CE_JUMP);
             m.setDegrees(90);
             m.setDegrees(30);
             m.setCombo(CE::CE_CAR_LAND_GOOD);
         },
         true},
        {"a judged landing",
         [](ComboManager& m) {
             m.setCombo(CE::CE_JUMP);
             m.setCombo(CE::CE_DOWN);
             m.setCombo(CE::CE_CAR_LAND_BAD);
         },
         false},
        {"nothing shown",
         [](ComboManager& m) {
             // 30 degrees claims nothing, so currentTextShowing still names the caption that was
             // finished in the case before.
             m.setCombo(CE::CE_JUMP);
             m.setDegrees(30);
             m.setCombo(CE::CE_CAR_LAND_GOOD);
         },
         false},
    };
    // One after another: each case's second jump is judged, so the next case starts clean.
    for (const auto& c : cases) {
        // The spies keep their calls from case to case, so the leaves are counted as a difference.
        const int leftBefore[2] = {captions[0]->count("leave"), captions[1]->count("leave")};
        c.firstJump(*manager);
        const int first = manager->currentTextShowing;
        jump(CE::CE_JUMP, {CE::CE_UP}, 0, CE::CE_CAR_LAND_GOOD);
        const int next = manager->currentTextShowing;
        ASSERT_NE(next, -1) << c.what;
        // The leave count needs two different, valid captions. In the other branch a case that
        // expects a leave fails, so it cannot pass unchecked.
        if (first != next && first >= 0)
            EXPECT_EQ(captions[first]->count("leave") - leftBefore[first], c.leaves ? 1 : 0) << c.what;
        else
            EXPECT_FALSE(c.leaves) << c.what << ": the next jump should have claimed the other caption";
        EXPECT_EQ(captions[next]->count("leave"), leftBefore[next]) << c.what;
    }
}

TEST_F(ComboManagerTest, MissingTallyOrCaptionsAreReportedOnce) {
    engine::World w;
    ComboManager* m = nullptr;
    // This world gets neither captions nor a tally; the table alone is enough for the jumps to be
    // judged.
    w.build([&] {
        m = &w.createObject("ComboManager").addComponent<ComboManager>();
        m->data = scenarioTable();
    });
    engine::log::ScopedCapture capture(false);
    for (int i = 0; i < 3; ++i) {
        m->setCombo(CE::CE_JUMP);
        m->setDegrees(200);
        m->setCombo(CE::CE_CAR_LAND_GOOD);
    }
    // Over three jumps the lack of captions is logged once, the lack of a tally at each payout.
    // The score is still worked out and logged.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "caption"), 1u);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no nut tally"), 3u);
    EXPECT_TRUE(capture.contains(engine::log::Level::Info, "Nuts COMBOFINAL 20"));
}
