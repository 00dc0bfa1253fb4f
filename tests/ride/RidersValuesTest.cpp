// The riders' shipped values, read as the play scene reads them, and what they mean for a
// ride at the cart's speed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/DataGame.h"

namespace {

// Checks the shipped rider values against the code that reads them and against the cart's speed.
// SetUp loads the riders' text and the DataGame tuning; each test then creates its own components,
// hands them text through loadValues and looks at their public fields. The pursuit test combines
// both sources, taking the cart's speed from the tuning and the runners' speeds and offsets from
// the riders' text. The last test feeds broken text and expects the fields to keep what they held.
class RidersValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both loads are asserted because the tests rest on them: a fatal failure in SetUp keeps
        // the test body from running, and the text must be there before it is dereferenced.
        auto text = world.resources().loadText("riders/riders");
        ASSERT_TRUE(text);
        values = *text;
        ASSERT_TRUE(data.loadTuningResource("tuning/datagame"));
    }

    // The world is declared before the reference that creates an object in it, since members are
    // initialized in order of declaration.
    engine::World world;
    DataGame& data = world.createObject("DataGame").addComponent<DataGame>();
    std::string values;
};

TEST_F(RidersValuesTest, ShippedValuesReadWithoutComplaint) {
    engine::log::ScopedCapture capture(false);
    auto& riders = world.createObject("Car").addComponent<AnimatorCharacteres>();
    auto& manager = world.createObject("Manager").addComponent<ManagerCharacterRunning>();
    ASSERT_TRUE(riders.loadValues(values));
    ASSERT_TRUE(manager.loadValues(values));
    EXPECT_FLOAT_EQ(riders.TimePose, 2);
    EXPECT_FLOAT_EQ(manager.minTimeShow, 10);
    EXPECT_FLOAT_EQ(manager.maxTimeShow, 30);
    EXPECT_FLOAT_EQ(manager.relaunchCharacters, 3);
    EXPECT_EQ(manager.StartProbability, 75);
    EXPECT_EQ(manager.AddProbability, 5);
    EXPECT_EQ(manager.AddTime, 30);
    EXPECT_EQ(manager.SubProbability, 50);
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(RidersValuesTest, RunnersAreCaughtSoonAndNotResentAtOnce) {
    auto& manager = world.createObject("Manager").addComponent<ManagerCharacterRunning>();
    ASSERT_TRUE(manager.loadValues(values));
    const float cart = data.minSpeed();
    ASSERT_GT(cart, 0);
    for (playerRunning who : {PR_WADO, PR_TULI}) {
        SCOPED_TRACE(who);
        auto& runner = world.createObject("Runner").addComponent<MovementCharacterRunning>();
        runner.player = who;
        ASSERT_TRUE(runner.loadValues(values));
        // The cart gains on a rider and reaches it well before the next launch could be due.
        ASSERT_LT(runner.velocityCharacter, cart);
        // Seconds until the cart closes the starting gap: the distance divided by the difference
        // of the two speeds. The upper bound below is 13 with the shipped values, 10 for
        // minTimeShow plus 3 for relaunchCharacters.
        const float catchUp = runner.offsetCreation / (cart - runner.velocityCharacter);
        EXPECT_GE(catchUp, 3);
        EXPECT_LE(catchUp, manager.minTimeShow + manager.relaunchCharacters);
        // The farthest start, beyond the other rider, is still inside the distance check.
        const float farthest = ManagerCharacterRunning::kSecondRunnerReach + ManagerCharacterRunning::kSecondRunnerGap +
                               runner.offsetCreation;
        EXPECT_LT(farthest, manager.distanceMax);
        EXPECT_GT(runner.hopHeight, 0.5f);
    }
}

TEST_F(RidersValuesTest, MalformedValuesChangeNothing) {
    engine::log::ScopedCapture capture(false);
    auto& riders = world.createObject("Car").addComponent<AnimatorCharacteres>();
    auto& manager = world.createObject("Manager").addComponent<ManagerCharacterRunning>();
    auto& runner = world.createObject("Runner").addComponent<MovementCharacterRunning>();
    EXPECT_FALSE(riders.loadValues(R"({"AnimatorCharacteres": {"TimePose": "long"}})"));
    // The 2.5 does not fit the whole-number AddTime, and the refusal covers the entire text: the
    // well-formed minTimeShow of 1 is not taken either and stays at 10.
    EXPECT_FALSE(manager.loadValues(R"({"ManagerCharacterRunning": {"AddTime": 2.5, "minTimeShow": 1}})"));
    EXPECT_FALSE(runner.loadValues("{\"MovementCharacterRunning\": "));
    EXPECT_FLOAT_EQ(riders.TimePose, 2);
    EXPECT_EQ(manager.AddTime, 30);
    EXPECT_FLOAT_EQ(manager.minTimeShow, 10);
    EXPECT_FLOAT_EQ(runner.velocityCharacter, 35);
    // One warning for each of the three refused texts.
    EXPECT_EQ(capture.count(engine::log::Level::Warning, "riders values"), 3u);

    // A section that is absent keeps every value.
    EXPECT_TRUE(manager.loadValues("{}"));
    EXPECT_FLOAT_EQ(manager.distanceMax, 300);
}

}  // namespace
