/*
 * Checks the logger through its two outlets, the console on stderr and ScopedCapture objects that
 * record lines in memory. The console level decides what is printed, while a live capture receives
 * lines below that level as well and, built with false, keeps them off the console. The level is
 * shared state, so tests that change it hold a LevelGuard.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace log = engine::log;
using log::Level;

namespace {
// Restores the console level whatever a test did to it.
struct LevelGuard {
    // Read when the guard is built, so the guard must be declared before the test changes the
    // level.
    Level saved = log::level();
    ~LevelGuard() { log::setLevel(saved); }
};
}  // namespace

TEST(Log, CaptureRecordsFormattedLinesWithTheirLevel) {
    log::ScopedCapture capture(false);
    log::info("Card {} Tapped of {}", 2, 5);
    log::warning("speed {} distance {}", 187.5f, 150.0f);
    log::error(std::string("plain {} text"));
    log::info("tiny {}", 0.1f);

    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, Level::Info);
    EXPECT_EQ(lines[0].text, "Card 2 Tapped of 5");
    EXPECT_EQ(lines[1].level, Level::Warning);
    EXPECT_EQ(lines[1].text, "speed 187.5 distance 150");  // shortest round-trip floats
    EXPECT_EQ(lines[2].level, Level::Error);
    EXPECT_EQ(lines[2].text, "plain {} text");  // plain strings are not format strings
    EXPECT_EQ(lines[3].text, "tiny 0.1");

    EXPECT_TRUE(capture.contains(Level::Info, "Tapped"));
    EXPECT_FALSE(capture.contains(Level::Error, "Tapped"));
    EXPECT_TRUE(capture.contains("187.5"));
    EXPECT_EQ(capture.count(Level::Info, "Card"), 1u);
    capture.clear();
    EXPECT_EQ(capture.size(), 0u);
}

TEST(Log, CapturesNestAndEndWithTheirScope) {
    log::ScopedCapture outer(false);
    log::info("before");
    {
        log::ScopedCapture inner(false);
        log::info("during");
        EXPECT_FALSE(inner.contains("before"));
        EXPECT_TRUE(inner.contains("during"));
    }
    log::info("after");
    // The outer capture stays active under the inner one, so it has all three lines, including the
    // one logged while inner was alive.
    EXPECT_EQ(outer.size(), 3u);
    EXPECT_TRUE(outer.contains(Level::Info, "after"));
}

TEST(Log, QuietStillCapturesButSkipsFormattingWhenNobodyListens) {
    LevelGuard guard;
    log::setQuiet(true);
    EXPECT_EQ(log::level(), Level::Warning);
    EXPECT_FALSE(log::wants(Level::Info));
    EXPECT_TRUE(log::wants(Level::Error));
    {
        log::ScopedCapture capture(false);
        // The level is still Warning, but the open capture wants Info lines, so wants turns true
        // and the text gets formatted.
        EXPECT_TRUE(log::wants(Level::Info));
        log::info("quiet {}", 1);
        EXPECT_TRUE(capture.contains(Level::Info, "quiet 1"));
    }
    log::setQuiet(false);
    EXPECT_TRUE(log::wants(Level::Info));
}

TEST(Log, ConsoleHonoursTheLevel) {
    LevelGuard guard;
    log::setLevel(Level::Warning);
    // gtest holds stderr from here until GetCapturedStderr, and it allows one such capture at a
    // time, so the first ends before the second begins.
    testing::internal::CaptureStderr();
    log::info("hidden-line-{}", 1);
    log::warning("shown-line-{}", 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("hidden-line-1"), std::string::npos) << err;
    EXPECT_NE(err.find("shown-line-2"), std::string::npos) << err;
    EXPECT_NE(err.find("warning"), std::string::npos) << err;

    // A non-printing capture keeps lines off the console.
    testing::internal::CaptureStderr();
    {
        log::ScopedCapture capture(false);
        log::error("kept-off-console");
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("kept-off-console"), std::string::npos) << err;
}

TEST(Log, LinesFromManyThreadsAreAllCaptured) {
    log::ScopedCapture capture(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) log::info("thread {} line {}", t, i);
        });
    // Joining first makes the count final: four threads with i from 0 to 249 give 4 * 250 = 1000
    // lines.
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.size(), 1000u);
    EXPECT_TRUE(capture.contains("thread 3 line 249"));
}
