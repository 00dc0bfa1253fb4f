// The application loop headless: the launch, the menu, the loading screen and the ride, one
// after another as a player meets them, worked by the bot or a UI script through input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppLoop.h"
#include "app/CommandLine.h"
#include "app/UiScript.h"
#include "engine/core/Log.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

CommandLine headless(const TempFolder& data, std::vector<std::string> args) {
    std::vector<std::string> all = {"--headless", "--data-dir", data.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    // Without a seed a run draws one from the clock: a test always names its own.
    if (std::find(all.begin(), all.end(), "--seed") == all.end()) all.insert(all.end(), {"--seed", "0"});
    CommandLine cl = CommandLine::parse(all);
    EXPECT_EQ(cl.error, "");
    return cl;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(AppLoop, TheBotPlaysTheWholeLoopFromTheLaunch) {
    TempFolder data;
    engine::log::ScopedCapture log(false);
    AppRun run = runApp(headless(data, {"--autoplay", "--scene", "PreIntro", "--seconds", "400"}));
    ASSERT_EQ(run.exitCode, 0) << run.error;
    // The spending screens come in between as the bot finds something to do there, each
    // visit a way from the menu (or the score screen) and back to the menu.
    Names entered;
    for (const std::string& n : run.summary.scenes) {
        if (n == "ChestMarket" || n == "WorkShop") continue;
        if (n == "Intro" && !entered.empty() && entered.back() == "Intro") continue;
        entered.push_back(n);
    }
    ASSERT_GE(entered.size(), 6u);
    EXPECT_EQ(Names(entered.begin(), entered.begin() + 4), (Names{"PreIntro", "Intro", "Loading", "PlayScene"}));
    // Each scene is entered from where the game leads to it: a ride from the loading screen
    // or from its own continue, the score screen from a ride's end, the loading screen from
    // the menu or the score screen, the menu from the launch or the score screen.
    const std::map<std::string, std::set<std::string>> from = {{"Intro", {"PreIntro", "Score"}},
                                                               {"Loading", {"Intro", "Score"}},
                                                               {"PlayScene", {"Loading", "PlayScene"}},
                                                               {"Score", {"PlayScene"}}};
    for (std::size_t i = 1; i < entered.size(); ++i) {
        auto it = from.find(entered[i]);
        ASSERT_NE(it, from.end()) << entered[i];
        EXPECT_TRUE(it->second.count(entered[i - 1])) << entered[i - 1] << " -> " << entered[i] << " at " << i;
    }
    EXPECT_GE(std::count(entered.begin(), entered.end(), "Score"), 2) << "rides end and are scored";
    EXPECT_GE(run.summary.rides, 2);
    EXPECT_EQ(run.summary.frames, 400 * 60);
    EXPECT_GT(run.summary.distance, 100) << "the figures are the last ride's, wherever the run ended";

    nlohmann::json j = nlohmann::json::parse(run.summary.toJson());
    EXPECT_EQ(j["scenes"]["counts"]["PreIntro"], 1);
    EXPECT_EQ(j["scenes"]["counts"]["PlayScene"], run.summary.rides);
    EXPECT_EQ(j["scenes"]["entered"].size(), run.summary.scenes.size());
    EXPECT_EQ(j["rides"], run.summary.rides);
    // The bank holds what the rides banked and the quests paid, less the continues and what
    // the shops took (a chest's nut cards may add to it).
    EXPECT_GT(j["credited"].get<int>(), 0);
    const int spent = j.contains("spent") ? j["spent"]["nutsSpent"].get<int>() : 0;
    EXPECT_GE(j["playerNuts"].get<int>(),
              j["credited"].get<int>() - j["continueNuts"].get<int>() + j["questNuts"].get<int>() - spent);
    EXPECT_GT(j["recordDistance"].get<int>(), 0);
    EXPECT_EQ(j["recordDistance"], j["longestRun"]);
}

// The bot works the menus only through input: its recorded touches, replayed without it,
// press the same buttons and end in the same state.
TEST(AppLoop, ARecordedRunThroughTheScreensReplaysToTheSameEnd) {
    TempFolder a, b;
    engine::log::ScopedCapture log(false);
    const std::string file = (a / "run.rec").string();
    AppRun recorded = runApp(headless(a, {"--autoplay", "--scene", "PreIntro", "--seed", "11", "--seconds", "200", "--record", file}));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    ASSERT_GE(recorded.summary.rides, 2);
    AppRun replayed = runApp(headless(b, {"--scene", "PreIntro", "--seed", "11", "--replay", file}));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.error;
    EXPECT_EQ(replayed.summary.input, "replay");
    EXPECT_EQ(replayed.summary.scenes, recorded.summary.scenes);
    EXPECT_EQ(replayed.summary.stateHash, recorded.summary.stateHash);
}

TEST(AppLoop, HeadlessStartsAtTheRideAndAWindowAtTheLaunch) {
    EXPECT_EQ(startSceneFor(CommandLine::parse({"--headless"}), false), "PlayScene");
    EXPECT_EQ(startSceneFor(CommandLine::parse({}), true), "PreIntro");
    EXPECT_EQ(startSceneFor(CommandLine::parse({"--scene", "Loading"}), true), "Loading");
    EXPECT_EQ(startSceneFor(CommandLine::parse({"--headless", "--scene", "Intro"}), false), "Intro");
}

// The press goes in as a touch at the button's middle; the menu's own button takes it.
TEST(AppLoop, AUiScriptPressesAButtonWhereItIsDrawn) {
    TempFolder data;
    engine::log::ScopedCapture log(false);
    AppRun pressed = runApp(headless(data, {"--scene", "Intro", "--frames", "20", "--ui-script", "wait 10; press UI/Canvas/Play"}));
    ASSERT_EQ(pressed.exitCode, 0) << pressed.error;
    EXPECT_EQ(pressed.summary.scenes, (Names{"Intro", "Loading"}));

    AppRun beside = runApp(headless(data, {"--scene", "Intro", "--frames", "20", "--ui-script", "wait 10; tap 40 40"}));
    EXPECT_EQ(beside.summary.scenes, (Names{"Intro"})) << "a tap beside the button presses nothing";

    AppRun missing = runApp(headless(data, {"--scene", "Intro", "--frames", "20", "--ui-script", "press UI/Canvas/Nothing"}));
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_TRUE(log.contains(engine::log::Level::Warning, "nothing to press at UI/Canvas/Nothing"));
}

TEST(AppLoop, ABadUiScriptOrLanguageIsToldAndOnlyTheScriptStopsTheRun) {
    TempFolder data;
    engine::log::ScopedCapture log(false);
    AppRun bad = runApp(headless(data, {"--frames", "5", "--ui-script", "wait 3; jump 4"}));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.error.find("'jump 4'"), std::string::npos) << bad.error;
    AppRun lang = runApp(headless(data, {"--frames", "5", "--lang", "xx"}));
    EXPECT_EQ(lang.exitCode, 0) << "an unknown language plays in English";
}

TEST(UiScript, ReadsItsCommands) {
    std::string error;
    auto script = UiScript::parse("wait 30; key Escape\n# a comment\npress UI/Canvas/Options ; tap 10 20 # there\n\n", error);
    ASSERT_TRUE(script) << error;
    using K = UiScript::Command::Kind;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_EQ(c[0].frames, 30);
    EXPECT_EQ(c[1].kind, K::Key);
    EXPECT_EQ(c[1].key, engine::KeyCode::Escape);
    EXPECT_EQ(c[2].kind, K::Press);
    EXPECT_EQ(c[2].path, "UI/Canvas/Options");
    EXPECT_EQ(c[3].kind, K::Tap);
    EXPECT_FLOAT_EQ(c[3].at.x, 10);
    EXPECT_FLOAT_EQ(c[3].at.y, 20);
    EXPECT_TRUE(UiScript::parse("", error)) << "an empty script does nothing";
}

TEST(UiScript, NamesTheCommandItCannotRead) {
    const char* bad[] = {"wait", "wait -2", "wait soon", "key", "key Shift", "press", "press A B", "tap 3", "fly away"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(UiScript::parse(text, error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}
