/*
 * Exercises the quest-progress rules from single counters up to the whole engine: counters compare
 * a value with a target, achievements gather counters and the names of states that must be on, and
 * the engine sends each change by counter name to the achievements that hold it. A change counts
 * only while the required states are on and the achievement is still locked; once its counters
 * pass, it stays unlocked until it is reset. The fixture tests build their definitions from
 * nothing, in order: states first where needed, then an achievement, then its counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"

namespace {

using Values = engine::OrderedMap<std::string, float>;
constexpr auto GE = Counter::ACTIVE_IF_GREATER_OR_EQUALS_TO;

class AchieveTest : public ::testing::Test {
protected:
    // Must be declared before the reference below: members are built in order, and GetInstance
    // returns the engine of the world that is current. The test framework makes a new fixture for
    // each test, so no definitions carry over.
    engine::World world;
    Achieve& a = *Achieve::GetInstance();

    // One quest-like achievement with one counter at 0 of `target`.
    void quest(const std::string& name, const std::string& counter, float target,
               std::vector<std::string> required = {}) {
        a.defineAchievement(name, "desc", required);
        // The achievement has to exist by now, since a counter defined for an unknown achievement
        // is dropped.
        a.defineCounter(name, counter, 0, GE, target);
    }
    float value(const std::string& achievement, const std::string& counter) {
        Values v;
        a.getAchievementValues(achievement, v);
        const float* f = v.get(counter);
        // A missing counter gives a value no test expects, so it can't be mistaken for a counter
        // that stands at 0.
        return f ? *f : -12345.0f;
    }
};

struct ActivationCase {
    // Kept as a plain int so that the table can also hold codes outside the known rules, such as
    // 6, -1 and 100.
    int code;
    float value;
    float target;
    bool passes;
};

TEST(Counter, ActivationRulesCompareExactlyAndUnknownCodesNeverPass) {
    const float justBelow3 = 2.9999998f;  // the float right under 3
    // Values one float step from the target show that the comparison has no tolerance. The last
    // row has 0 against 0, which would meet an equality rule, yet code 100 still fails.
    const std::vector<ActivationCase> cases = {
        {0, 3, 3, true},         {0, justBelow3, 3, false}, {1, 3, 3, false},  {1, justBelow3, 3, true},
        {2, 3, 3, true},         {2, justBelow3, 3, false}, {3, 3, 3, true},   {3, 3.5f, 3, false},
        {4, 3, 3, false},        {4, 3.5f, 3, true},        {5, 3, 3, false},  {5, justBelow3, 3, true},
        {6, 3, 3, false},        {-1, 3, 3, false},         {100, 0, 0, false},
    };
    for (const auto& c : cases) {
        Counter counter("n", c.value, static_cast<Counter::Activation>(c.code), c.target);
        EXPECT_EQ(counter.isActive(), c.passes) << "code " << c.code << " value " << c.value;
    }
}

TEST(Counter, ValueStartsAtInitialAndResetsToIt) {
    Counter c("distance", 1.5f, GE, 10);
    EXPECT_EQ(c.getValue(), 1.5f);
    c.incrementValue(3);
    c.dencrementValue(0.5f);
    // 1.5 + 3 - 0.5 = 4, and 4 of the target 10 is 0.4: the fraction is taken from zero, not from
    // the initial 1.5.
    EXPECT_EQ(c.getValue(), 4.0f);
    EXPECT_EQ(c.GetIntProgress(), 4);
    EXPECT_FLOAT_EQ(c.GetPerCentProgress(), 0.4f);
    c.reset();
    EXPECT_EQ(c.getValue(), 1.5f);
    c.setValue(-0.5f);
    // Whole progress rounds down rather than towards zero, so -0.5 gives -1.
    EXPECT_EQ(c.GetIntProgress(), -1);
    c.setValue(1e20f);
    // A value beyond the int range stops at the largest int.
    EXPECT_EQ(c.GetIntProgress(), 2147483647);
}

TEST(Counter, TextForms) {
    EXPECT_EQ(Counter("coins", 0, GE, 1).toString(), "[Counter] coins");
    EXPECT_EQ(State("jumping").toString(), "[State] jumping");
    EXPECT_EQ(Achievement("Quest12", "d").toString(), "[Achievement] Quest12");
}

TEST_F(AchieveTest, AchievementWithoutCountersIsUnlockedAtOnce) {
    a.defineAchievement("Quest3", "no goal", {});
    EXPECT_TRUE(a.checkAchievement("Quest3"));
    EXPECT_FALSE(a.checkAchievement("Quest4"));
    EXPECT_FALSE(a.checkAchievement("quest3"));  // names are case-sensitive
}

TEST_F(AchieveTest, UnknownActivationCodeKeepsTheAchievementLocked) {
    a.defineAchievement("Q", "", {});
    a.defineCounter("Q", "coins", 0, GE, 1);
    a.defineCounter("Q", "odd", 0, static_cast<Counter::Activation>(7), 0);
    // Coins pass with 5 against 1, but one counter that can't pass is enough to hold back the
    // whole achievement.
    a.incrementCounter("coins", 5);
    EXPECT_FALSE(a.checkAchievement("Q"));
}

TEST_F(AchieveTest, CountersMoveOnlyWhileTheRequiredStatesAreOn) {
    a.defineState("jumping");
    quest("Quest1", "turns", 3, {"jumping"});
    a.incrementCounter("turns", 1);
    EXPECT_EQ(value("Quest1", "turns"), 0);
    a.activeState("jumping");
    a.incrementCounter("turns", 1);
    EXPECT_EQ(value("Quest1", "turns"), 1);
    a.deactiveState("jumping");
    a.setAchievementCounterValue("Quest1", "turns", 3);  // the direct set is gated too
    EXPECT_EQ(value("Quest1", "turns"), 1);
}

TEST_F(AchieveTest, RequiringAnUndefinedStateNeverProgresses) {
    a.activeState("flying");  // not defined: ignored
    EXPECT_FALSE(a.isActiveState("flying"));
    // The definition is accepted although its state is unknown; the requirement simply never
    // holds, so the coin below is not counted.
    quest("Quest2", "coins", 3, {"flying"});
    a.incrementCounter("coins", 1);
    EXPECT_EQ(value("Quest2", "coins"), 0);
}

TEST_F(AchieveTest, UnlockedCountersFreezeAndCannotBeRelocked) {
    quest("Quest0", "distance", 500);
    a.incrementCounter("distance", 490);
    // 490 + 10 lands exactly on the target, which is enough under the greater-or-equal rule. The
    // later changes in both directions are ignored, so the value stays at 500.
    a.incrementCounter("distance", 10);
    EXPECT_TRUE(a.checkAchievement("Quest0"));
    a.incrementCounter("distance", 10);
    EXPECT_EQ(value("Quest0", "distance"), 500);
    a.decrementCounter("distance", 100);
    a.setCounterValue("distance", 0);
    EXPECT_EQ(value("Quest0", "distance"), 500);
    EXPECT_TRUE(a.checkAchievement("Quest0"));
    EXPECT_EQ(a.GetAchievementCountersProgress("Quest0"), "500/500");
}

TEST_F(AchieveTest, ResetReturnsCountersToTheirStartAndRelocks) {
    a.defineAchievement("Q", "", {});
    a.defineCounter("Q", "distance", 1.5f, GE, 500);
    a.defineCounter("Q", "coins", 0, GE, 2);
    a.setCounterValue("distance", 500);
    // Both counters must pass: distance alone at 500 leaves the achievement locked, so coins can
    // still move to 2.25.
    a.incrementCounter("coins", 2.25f);
    ASSERT_TRUE(a.checkAchievement("Q"));

    engine::log::ScopedCapture capture(false);
    a.ResetAchievementCounters("Q");
    EXPECT_FALSE(a.checkAchievement("Q"));
    EXPECT_EQ(value("Q", "distance"), 1.5f);
    EXPECT_EQ(value("Q", "coins"), 0);
    std::vector<std::string> texts;
    for (auto& l : capture.lines()) texts.push_back(l.text);
    // Each counter logs its old value and then the restored one, in the order of definition.
    // Distance goes back to its own start of 1.5, not to 0.
    EXPECT_EQ(texts, (std::vector<std::string>{"ResetCounters 500", "--> 1.5", "ResetCounters 2.25", "--> 0"}));

    capture.clear();
    a.ResetAchievementCounters("Nope");
    // Resetting an unknown name does nothing and logs nothing.
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(AchieveTest, BroadcastAdvancesEveryHolderAndIgnoresUnknownNames) {
    quest("Quest0", "coins", 10);
    quest("Quest1", "distance", 10);
    a.defineCounter("Quest1", "coins", 0, GE, 10);
    a.incrementCounter("coins", 1);
    a.incrementCounter("nobody", 1);
    EXPECT_EQ(value("Quest0", "coins"), 1);
    EXPECT_EQ(value("Quest1", "coins"), 1);
    EXPECT_EQ(value("Quest1", "distance"), 0);
    a.setCounterValue("coins", 7);
    a.decrementCounter("coins", 2);
    // Both holders were set to 7 and lowered by 2; a change by counter name is not tied to one
    // achievement.
    EXPECT_EQ(value("Quest0", "coins"), 5);
    EXPECT_EQ(value("Quest1", "coins"), 5);
}

TEST_F(AchieveTest, SecondDefinitionsChangeNothing) {
    a.defineState("reverse");
    a.activeState("reverse");
    a.defineState("reverse");
    // Defining the state again must not switch it off.
    EXPECT_TRUE(a.isActiveState("reverse"));
    EXPECT_EQ(a.states.size(), 1u);

    a.defineAchievement("Q", "", {"reverse", "reverse"});
    a.defineAchievement("Q", "", {"jumping"});
    // The first list is kept as given, with its duplicate, and the second definition does not
    // replace it.
    EXPECT_EQ(a.findAchievement("Q")->states, (std::vector<std::string>{"reverse", "reverse"}));

    a.defineCounter("Q", "coins", 0, GE, 5);
    a.defineCounter("Q", "coins", 3, Counter::ACTIVE_IF_LESS_THAN, 1);
    a.defineCounter("Missing", "coins", 0, GE, 5);
    const Counter& c = a.findAchievement("Q")->counters.at("coins");
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(c.active, GE);
    EXPECT_EQ(c.activeValue, 5);
    // The counter for "Missing" did not create an achievement on the way.
    EXPECT_EQ(a.achievements.size(), 1u);
}

TEST_F(AchieveTest, ResetAllStatesTurnsEveryStateOff) {
    for (auto n : {"reverse", "jumping", "pose13"}) {
        a.defineState(n);
        a.activeState(n);
    }
    a.resetAllStates();
    for (auto n : {"reverse", "jumping", "pose13"}) EXPECT_FALSE(a.isActiveState(n)) << n;
    // Only the flags are cleared: the states stay defined, in their order of definition.
    EXPECT_EQ(a.states.keys(), (std::vector<std::string>{"reverse", "jumping", "pose13"}));
}

TEST_F(AchieveTest, ValuesComeBackInCounterOrderInAFreshMap) {
    a.defineAchievement("Q", "", {});
    for (auto n : {"turns", "distance", "coins"}) a.defineCounter("Q", n, 0, GE, 9);
    a.incrementCounter("distance", 4);
    Values v{{"stale", 1.0f}};
    a.getAchievementValues("Q", v);
    // The order is that of definition, not alphabetical, and the stale entry already in the map is
    // gone.
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"turns", "distance", "coins"}));
    EXPECT_EQ(v.at("distance"), 4);
    a.getAchievementValues("Unknown", v);
    // An unknown name also empties the map, so a caller never reads the values of an earlier
    // query.
    EXPECT_TRUE(v.empty());
}

struct ProgressCase {
    std::vector<std::pair<float, float>> counters;  // value, target
    std::string text;
    float perCent;
};

TEST_F(AchieveTest, ProgressTextAndFraction) {
    // Texts are joined without a separator and both numbers are rounded down, so a target of 2.5
    // shows as 2. The fraction uses the unrounded values and adds them up: 0/500 + 2/3 gives two
    // thirds.
    const std::vector<ProgressCase> cases = {
        {{{137, 500}}, "137/500", 0.274f},
        {{{0, 500}, {2, 3}}, "0/5002/3", 2.0f / 3.0f},
        {{{2.9f, 3}}, "2/3", 2.9f / 3.0f},
        {{{-0.5f, 3}}, "-1/3", -0.5f / 3.0f},
        {{{250, 500}, {1, 2}}, "250/5001/2", 1.0f},  // summed, not averaged
        {{{1500, 1000}}, "1500/1000", 1.5f},         // not clamped
        {{{-0.0f, 2.5f}}, "0/2", 0.0f},
        {{}, "", 0.0f},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = std::string("P").append(std::to_string(n++));
        a.defineAchievement(name, "", {});
        int k = 0;
        for (auto [v, target] : c.counters) {
            std::string counter = std::string("c").append(std::to_string(k++));
            // No case has a value equal to its target, so under this rule the achievements with
            // counters stay locked and take each value, even 1500 against 1000.
            a.defineCounter(name, counter, 0, Counter::ACTIVE_IF_EQUALS_TO, target);
            // Counter names repeat from case to case, so the value is set for this achievement
            // alone; a broadcast would reach the earlier ones too.
            a.setAchievementCounterValue(name, counter, v);
        }
        EXPECT_EQ(a.GetAchievementCountersProgress(name), c.text) << name;
        EXPECT_FLOAT_EQ(a.GetAchievementCountersPerCent(name), c.perCent) << name;
    }
    EXPECT_EQ(a.GetAchievementCountersProgress("Unknown"), "");
    EXPECT_EQ(a.GetAchievementCountersPerCent("Unknown"), 0.0f);
}

TEST_F(AchieveTest, ClearDefinitionsDropsAchievementsAndKeepsStates) {
    a.defineState("jumping");
    a.activeState("jumping");
    quest("Quest0", "coins", 3);
    a.ClearDefinitions();
    EXPECT_TRUE(a.achievements.empty());
    EXPECT_FALSE(a.checkAchievement("Quest0"));
    // States outlive the definitions together with their on or off setting.
    EXPECT_TRUE(a.isActiveState("jumping"));
    quest("Quest0", "coins", 3);  // defined anew, from the start
    EXPECT_EQ(value("Quest0", "coins"), 0);
}

TEST_F(AchieveTest, OneEnginePerWorld) {
    EXPECT_EQ(Achieve::GetInstance(), &a);
    a.defineState("jumping");
    {
        // While this second world lives it is the current one and has an engine of its own,
        // without the state defined above. When the block ends, the lookup returns to the
        // fixture's engine.
        engine::World other;
        EXPECT_NE(Achieve::GetInstance(), &a);
        EXPECT_TRUE(Achieve::GetInstance()->states.empty());
    }
    EXPECT_EQ(Achieve::GetInstance(), &a);
}

}  // namespace
