#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ParsesRunFlags) {
    auto cl = CommandLine::parse({"--headless", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/x",
                                  "--window", "800x600", "--summary", "-"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.headless);
    // The frame count is optional; -1 stands in for an absent one, so the check fails cleanly
    // instead of reading an empty value.
    EXPECT_EQ(cl.frames.value_or(-1), 600);
    EXPECT_EQ(cl.seed, 7u);
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.windowWidth, 800);
    EXPECT_EQ(cl.windowHeight, 600);
    EXPECT_EQ(cl.summary, "-");
}

TEST(CommandLine, RejectsBadValues) {
    struct Case { std::vector<std::string> args; const char* fragment; };
    const Case cases[] = {
        {{"--frames", "-3"}, "--frames"},
        {{"--frames"}, "needs"},
        {{"--seed", "x1"}, "--seed"},
        {{"--window", "800"}, "--window"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--bogus"}, "unknown option"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot"},
        // No frame count comes out of these: a conversion of them would be undefined.
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "1e300"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        // An empty value is never meant: '--data-dir ""' would fall back to the real folder.
        {{"--data-dir", ""}, "--data-dir"},
        {{"--seed", ""}, "--seed"},
        {{"--lang", ""}, "--lang"},
        {{"--content", ""}, "--content"},
        {{"--replay", ""}, "--replay"},
        {{"--summary", ""}, "--summary"},
        {{"--scene", "Menu"}, "PreIntro Intro Loading PlayScene"},  // says which scenes exist
        {{"--scene"}, "needs a scene name"},
    };
    for (const auto& c : cases) {
        auto cl = CommandLine::parse(c.args);
        EXPECT_NE(cl.error.find(c.fragment), std::string::npos) << c.args[0] << ": " << cl.error;
    }
}

TEST(CommandLine, TakesAStartSceneOfTheGameAndAUiScript) {
    auto cl = CommandLine::parse({"--scene", "Loading", "--ui-script", "wait 3; key Escape"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.scene, "Loading");
    EXPECT_EQ(cl.uiScript, "wait 3; key Escape");
    EXPECT_NE(CommandLine::helpText().find("PreIntro, Intro, Loading, PlayScene"), std::string::npos);
}

TEST(CommandLine, CollectsSubcommands) {
    auto cl = CommandLine::parse({"save", "show", "--data-dir", "d"});
    // Must stop the test on a wrong count, because the next lines index the list.
    ASSERT_EQ(cl.command.size(), 2u);
    EXPECT_EQ(cl.command[0], "save");
    EXPECT_EQ(cl.command[1], "show");
}

// Without --seed each launch rides a new course: the seed comes from the clock. A seed given,
// even 0, is kept, so replays and tests ride the course they name.
TEST(CommandLine, WithoutASeedTheClockGivesOne) {
    const std::uint64_t before = CommandLine::seedFromClock();
    auto drawn = CommandLine::parse({"--headless"});
    const std::uint64_t after = CommandLine::seedFromClock();
    EXPECT_FALSE(drawn.seedGiven);
    EXPECT_LT(drawn.seed, 1000000000u);
    if (before <= after) {  // the nine digits did not wrap round between the readings
        EXPECT_GE(drawn.seed, before);
        EXPECT_LE(drawn.seed, after);
    }
    auto given = CommandLine::parse({"--headless", "--seed", "0"});
    EXPECT_TRUE(given.seedGiven);
    EXPECT_EQ(given.seed, 0u);
}

TEST(CommandLine, TheHelpTellsTheControls) {
    const std::string help = CommandLine::helpText();
    for (const char* control : {"Space", "left click", "arrow keys", "W A S D", "keypad 1-4", "right stick"})
        EXPECT_NE(help.find(control), std::string::npos) << control;
}

TEST(CommandLine, TakesLongButFiniteRides) {
    auto cl = CommandLine::parse({"--seconds", "86400.5"});
    EXPECT_EQ(cl.error, "");
    EXPECT_DOUBLE_EQ(cl.seconds.value_or(-1), 86400.5);
}
