/*
 * Checks how the distance driven becomes a difficulty level, first through a table of fixed bands
 * and then through a second table that repeats without end. The fixture builds a manager from
 * given tables and a restart band, runs one frame so that its starting window is set, and then
 * asks for the level at chosen cart positions. The manager moves that window and clears
 * isMetersFixed as the cart advances, so the order of queries within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "progress/permanentVariables.h"
#include "ride/ManagerLevelMeters.h"

namespace {

using Bands = std::vector<ManagerLevelMeters::TypeMetersLevel>;
// Each entry is a level and the metre mark where its band ends; the previous entry's mark is where
// it begins. So {3, 600} covers the stretch between 300 and 600, and a cart at 350 gets level 3.
const Bands kFixed = {{1, 100}, {2, 300}, {3, 600}, {4, 1000}, {5, 1500}, {6, 2000}};
// These marks count from the start of the current repetition, not from zero: {8, 1000} in the
// window from 2000 to 3000 covers 2501 to 3000.
const Bands kInfinite = {{7, 500}, {8, 1000}};

class ManagerLevelMetersTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject& cart = world.createObject("Car");
    ManagerLevelMeters* m = nullptr;

    // A manager past its first frame, with the restart band a continued run would carry.
    void make(Bands fixed = kFixed, Bands infinite = kInfinite,
              ManagerLevelMeters::TypeRestartLevel restart = ManagerLevelMeters::TRL_LESS10000) {
        permanentVariables* p = permanentVariables::GetInstance();
        // The instance is shared between tests, so the distance is written for the short run too.
        // 10000 itself already counts as the upper band.
        p->setDistance(restart == ManagerLevelMeters::TRL_MORE10000 ? 10000 : 0);
        p->restartLevel();
        m = &world.createObject("ManagerLevelMeters").addComponent<ManagerLevelMeters>();
        m->MetersLevelFixed = fixed;
        m->MetersLevelInfinite = infinite;
        m->car = cart;
        // The tables must be in place by now, because this frame derives the window from their
        // last marks: 2000, then 2000 + 1000 = 3000.
        world.frame(1.0f / 60);
    }
    int at(float x) {
        cart.transform().setPosition({x, 0, 0});
        return m->levelDifficulty();
    }
};

TEST_F(ManagerLevelMetersTest, StartSetsTheFirstRepetitionWindow) {
    make();
    EXPECT_EQ(m->maxMetersFixedLevel, 2000);
    EXPECT_EQ(m->maxMetersInfiniteLevel, 3000);
    EXPECT_EQ(m->restartLevel, ManagerLevelMeters::TRL_LESS10000);
    EXPECT_TRUE(m->isMetersFixed);
}

struct LevelCase {
    float x;
    int level;
    bool stillFixed;
};

TEST_F(ManagerLevelMetersTest, FixedBandsExcludeBothEnds) {
    make();
    // 2001 is the last row because it clears isMetersFixed, which the rows before it still expect
    // to be set. The marks 100, 300 and 2000 belong to no band and fall back to level 1.
    const std::vector<LevelCase> cases = {
        {350, 3, true},  {300, 1, true},  {350.9f, 3, true}, {50, 1, true},   {-0.5f, 1, true},
        {100, 1, true},  {101, 2, true},  {1999, 6, true},   {2000, 1, true}, {2001, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at(c.x), c.level) << "x " << c.x;
        EXPECT_EQ(m->isMetersFixed, c.stillFixed) << "x " << c.x;
    }
}

TEST_F(ManagerLevelMetersTest, InfiniteBandsIncludeTheUpperEndAndRepeat) {
    make();
    // Passing the last fixed mark switches to the repeating table, so the rows below are measured
    // from 2000: 2501 is 501 into the window and gets level 8, while 2500 is 500 into it and gets
    // 1.
    ASSERT_EQ(at(2001), 1);
    ASSERT_FALSE(m->isMetersFixed);
    const std::vector<LevelCase> cases = {
        {2800, 8, false}, {3000, 8, false}, {2501, 8, false}, {2500, 1, false}, {2100, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x), c.level) << "x " << c.x;
    EXPECT_EQ(m->maxMetersFixedLevel, 2000);

    // One metre past 3000 shifts the window by its length of 1000, after which 3600 is 600 into
    // it.
    EXPECT_EQ(at(3001), 1);  // the window moves on
    EXPECT_EQ(m->maxMetersFixedLevel, 3000);
    EXPECT_EQ(m->maxMetersInfiniteLevel, 4000);
    EXPECT_EQ(at(3600), 8);
    EXPECT_EQ(at(3400), 1);
    EXPECT_EQ(at(2800), 1);  // behind the window now
}

TEST_F(ManagerLevelMetersTest, LongContinuedRunStartsFurtherAlong) {
    make(kFixed, kInfinite, ManagerLevelMeters::TRL_MORE10000);
    EXPECT_EQ(m->restartLevel, ManagerLevelMeters::TRL_MORE10000);
    EXPECT_EQ(at(-1650), 3);  // measured as 350
    EXPECT_EQ(at(0), 1);      // measured as 2000, the last fixed boundary
    EXPECT_TRUE(m->isMetersFixed);
    EXPECT_EQ(at(1), 1);  // 2001: past the fixed table
    EXPECT_FALSE(m->isMetersFixed);
    EXPECT_EQ(at(800), 8);  // 2800
}

TEST_F(ManagerLevelMetersTest, ShortTablesLogAndAnswerOneWithoutReadingPastTheEnd) {
    // Five fixed bands or a single infinite one are already too few, even when the other table is
    // complete.
    const std::vector<std::pair<Bands, Bands>> tables = {
        {Bands(kFixed.begin(), kFixed.begin() + 5), kInfinite},
        {kFixed, Bands{{7, 500}}},
        {Bands{}, Bands{}},
    };
    for (const auto& [fixed, infinite] : tables) {
        for (auto restart : {ManagerLevelMeters::TRL_LESS10000, ManagerLevelMeters::TRL_MORE10000}) {
            // Opened before make so that an error logged during the first frame is caught as well.
            engine::log::ScopedCapture capture(false);
            make(fixed, infinite, restart);
            EXPECT_EQ(at(350), 1);
            EXPECT_EQ(at(5000), 1);
            EXPECT_TRUE(capture.contains(engine::log::Level::Error, "too short"));
        }
    }
}

TEST_F(ManagerLevelMetersTest, MissingCarLogsAndAnswersOne) {
    make();
    m->car = nullptr;
    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(m->levelDifficulty(), 1);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "no car"));
}

TEST_F(ManagerLevelMetersTest, ContentTablesLoadAndRise) {
    make(Bands{}, Bands{});
    ASSERT_TRUE(m->loadTablesFromResource());
    for (const Bands* t : {&m->MetersLevelFixed, &m->MetersLevelInfinite}) {
        for (std::size_t i = 1; i < t->size(); ++i) {
            EXPECT_GT((*t)[i].meters, (*t)[i - 1].meters);
            EXPECT_GT((*t)[i].level, (*t)[i - 1].level);
        }
    }
    EXPECT_GE(m->MetersLevelFixed.size(), ManagerLevelMeters::kMinFixedBands);
    EXPECT_GE(m->MetersLevelInfinite.size(), ManagerLevelMeters::kMinInfiniteBands);
    EXPECT_EQ(m->MetersLevelFixed.front().level, 1);
}

TEST_F(ManagerLevelMetersTest, MalformedTablesChangeNothing) {
    make();
    const std::vector<std::string> bad = {
        "",
        "[1, 2]",
        R"({"MetersLevelFixed": []})",
        R"({"MetersLevelFixed": [], "MetersLevelInfinite": 3})",
        R"({"MetersLevelFixed": [{"level": 1}], "MetersLevelInfinite": []})",
        R"({"MetersLevelFixed": [{"level": 1, "meters": 2.5}], "MetersLevelInfinite": []})",
        R"({"MetersLevelFixed": [{"level": 1, "meters": 99999999999}], "MetersLevelInfinite": []})",
        R"({"MetersLevelFixed": [7], "MetersLevelInfinite": []})",
    };
    // One manager takes all the texts in turn, so a text that changed either table, even by half,
    // shows up at once.
    for (const auto& text : bad) {
        engine::log::ScopedCapture capture(false);
        EXPECT_FALSE(m->loadTables(text)) << text;
        EXPECT_EQ(capture.count(engine::log::Level::Error, "level tables"), 1u) << text;
        EXPECT_EQ(m->MetersLevelFixed, kFixed);
        EXPECT_EQ(m->MetersLevelInfinite, kInfinite);
    }
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(m->loadTablesFromResource("levels/no_such_table"));
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "levels/no_such_table"));
    EXPECT_EQ(m->MetersLevelFixed, kFixed);
}

}  // namespace
