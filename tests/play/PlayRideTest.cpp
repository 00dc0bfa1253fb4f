// The play scene as the headless game runs it: built in a fresh world, ridden by the bot,
// recorded and replayed, summed up.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/AppLoop.h"
#include "app/Run.h"
#include "progress/Achieve.h"
#include "progress/QuestData.h"
#include "progress/permanentVariables.h"
#include "services/SScenesManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/ComboManager.h"
#include "progress/SSaveLoad.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/play/HintsSeen.h"

namespace {

// Runs the play scene from its command line inward: arguments are parsed, a headless ride is
// played in a temporary data folder, and its exit code, summary and state hash are compared. Most
// tests go through runHeadlessRide, while a few build a world themselves or hook into the app loop
// to look at the state between frames. Rides share nothing but their data folder, so tests that
// compare rides give each its own, and tests that need a prepared save write it into the folder
// before riding. Some swap in altered scene values to bring the aliens' catch forward.
constexpr const char* kPlay = "PlayScene";

// Builds the arguments for one headless ride, the caller's after the fixed ones. A parse error is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value; the test
// then goes on and shows what the run made of it.
CommandLine ride(const TempFolder& data, std::vector<std::string> args) {
    std::vector<std::string> all = {"--headless", "--data-dir", data.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    // Without a seed a run draws one from the clock: a test always names its own.
    if (std::find(all.begin(), all.end(), "--seed") == all.end()) all.insert(all.end(), {"--seed", "0"});
    CommandLine cl = CommandLine::parse(all);
    EXPECT_EQ(cl.error, "");
    return cl;
}

// Joins the error lines into one string, so that comparing it with an empty one prints the
// offending messages when it fails.
std::string errorsOf(const engine::log::ScopedCapture& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level == engine::log::Level::Error) out += line.text + "\n";
    return out;
}

// A file that cannot be opened gives an empty string, not an exception; the caller's search or
// JSON parse then fails in its place.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PlayScene, BuildsInAFreshWorldAndRuns600FramesWithoutErrors) {
    TempFolder data;
    // Outlives the inner block, so errors logged while the world is torn down are caught as well.
    engine::log::ScopedCapture log;
    {
        engine::World world;
        world.storage().setFolder(data.path());
        registerGameScenes(world);
        world.loadScene(kPlay);
        for (int i = 0; i < 600; ++i) world.frame(1.0f / 60);
        for (const char* name : {"DataGame", "ComboManager", "UI", "UI/HUD_Game/Nuts", "UI/HUD_Game/Combos/Combo1", "UI/HUD_Game/Combos/Combo2",
                                 "ManagerLevelMeters", "TerrainDisplayer", "CameraRig", "Aliens", "ManagerPowerUps", "Car/CarBody",
                                 "Car/CarBody/Kipu", "ManagerCharacterRunning"})
            EXPECT_NE(world.find(name), nullptr) << name;
        EXPECT_GE(world.nameToLayer("terrain"), 0);
        ASSERT_NE(PlaySceneStats::instance(), nullptr);
        // One observation per frame: a missed or doubled one would put every figure that is
        // counted by watching in doubt.
        EXPECT_EQ(PlaySceneStats::instance()->framesObserved(), 600);
        EXPECT_EQ(PlaySceneStats::instance()->notMeasured(), std::vector<std::string>{})
            << "every figure has something in the scene to count it";
        EXPECT_GT(PlaySceneStats::instance()->distance(), 100) << "ten seconds of riding";
    }
    EXPECT_EQ(errorsOf(log), "");
}

TEST(PlayRide, TheSameSeedGivesTheSameRunAndAnotherSeedAnotherOne) {
    // Three folders, so that no ride starts from the save another one left.
    TempFolder a, b, c;
    HeadlessRide first = runHeadlessRide(ride(a, {"--autoplay", "--seed", "7", "--frames", "900"}), kPlay);
    HeadlessRide again = runHeadlessRide(ride(b, {"--autoplay", "--seed", "7", "--frames", "900"}), kPlay);
    HeadlessRide other = runHeadlessRide(ride(c, {"--autoplay", "--seed", "8", "--frames", "900"}), kPlay);
    ASSERT_EQ(first.exitCode, 0) << first.error;
    EXPECT_EQ(first.summary.stateHash, again.summary.stateHash);
    // The figures are compared beside the hash because a difference there names what went astray,
    // which a hash cannot.
    EXPECT_EQ(first.summary.figures, again.summary.figures);
    EXPECT_NE(first.summary.stateHash, other.summary.stateHash);
}

TEST(PlayRide, ARecordedRideReplaysToTheSameHash) {
    // The replay gets a fresh folder because the recorded ride may have changed the save in its
    // own, and the same input on another save need not give the same ride.
    TempFolder data, data2;
    const std::string file = (data / "ride.jsonl").string();
    HeadlessRide recorded =
        runHeadlessRide(ride(data, {"--autoplay", "--seed", "3", "--frames", "900", "--record", file}), kPlay);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    EXPECT_NE(readFile(file).find("\"end\":"), std::string::npos) << "the recording is finished";

    // No frame limit: the replay runs the frames the recording saw.
    HeadlessRide replayed = runHeadlessRide(ride(data2, {"--seed", "3", "--replay", file}), kPlay);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.error;
    EXPECT_EQ(replayed.summary.input, "replay");
    EXPECT_EQ(replayed.summary.frames, recorded.summary.frames);
    EXPECT_EQ(replayed.summary.stateHash, recorded.summary.stateHash);
    EXPECT_EQ(replayed.summary.figures, recorded.summary.figures);
}

TEST(PlayRide, ReplayRefusesARecordingOfAnotherSeedOrADamagedFile) {
    TempFolder data;
    const std::string file = (data / "ride.jsonl").string();
    // Ten frames are enough here: the recording only has to exist and carry its seed.
    ASSERT_EQ(runHeadlessRide(ride(data, {"--seed", "3", "--frames", "10", "--record", file}), kPlay).exitCode, 0);

    HeadlessRide wrongSeed = runHeadlessRide(ride(data, {"--seed", "4", "--replay", file}), kPlay);
    EXPECT_EQ(wrongSeed.exitCode, 2);
    EXPECT_NE(wrongSeed.error.find("recorded with seed 3"), std::string::npos) << wrongSeed.error;
    // The message must also give the option to pass, so that the player can repeat the command
    // correctly.
    EXPECT_NE(wrongSeed.error.find("--seed 3"), std::string::npos) << wrongSeed.error;

    const std::string damaged = (data / "damaged.jsonl").string();
    // The header is whole and its seed matches the one asked for, so the refusal can only come
    // from the second line, which breaks off in the middle of an object.
    std::ofstream(damaged) << "{\"format\":\"kipu-input\",\"version\":1,\"seed\":3}\n{\"frame\":";
    HeadlessRide bad = runHeadlessRide(ride(data, {"--seed", "3", "--replay", damaged}), kPlay);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_FALSE(bad.error.empty());

    // A file that does not exist is refused with the same exit code as one that cannot be used.
    HeadlessRide missing = runHeadlessRide(ride(data, {"--seed", "3", "--replay", (data / "none").string()}), kPlay);
    EXPECT_EQ(missing.exitCode, 2);
}

TEST(PlaySummary, HoldsEveryFigureOfTheRide) {
    TempFolder data;
    HeadlessRide r = runHeadlessRide(ride(data, {"--autoplay", "--seed", "5", "--frames", "120"}), kPlay);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    nlohmann::json j = nlohmann::json::parse(r.summary.toJson());
    // Only the presence of each name is checked, so a renamed or dropped figure fails here even
    // when its value would have been zero.
    for (const char* key :
         {"seed", "input", "frames", "simulatedSeconds", "gameSeconds", "wallSeconds", "ratio", "distance", "nuts",
          "jumps", "goodCombos", "badCombos", "crashes", "stalls", "ropesGround", "puddlesCrossed",
          "obstaclesSmashed", "ridersBoarded", "ridersLost", "keysCaught", "turnTurbos", "groundRayMisses",
          "framesUnderGround",
          "powerUps", "aliensCaught", "aliensCaughtFrame", "aliensCaughtSeconds", "stateHash", "notMeasured",
          "credited", "continues", "continueNuts", "questsPaid", "questNuts", "tutorialCards", "saves", "playerNuts",
          "recordDistance", "longestRun"})
        EXPECT_TRUE(j.contains(key)) << key;
    for (const char* kind : {"turbo", "slowMotion", "magnet"}) EXPECT_TRUE(j["powerUps"].contains(kind)) << kind;
    ASSERT_TRUE(j.contains("propsMet"));
    // Indexing a missing kind yields a JSON null instead of throwing, so the type check reports it
    // by name and the loop goes on to the rest.
    for (const char* kind :
         {"ramps", "endRamps", "ropes", "mud", "obstacles", "posts", "nuts", "turbo", "slowMotion", "magnet"})
        EXPECT_TRUE(j["propsMet"][kind].is_number_integer()) << kind;
    EXPECT_EQ(j["seed"], 5);
    EXPECT_EQ(j["input"], "bot");
    EXPECT_EQ(j["frames"], 120);
    // 120 frames at 60 a second make 2.0 seconds of simulated time, however long the run took on
    // the clock.
    EXPECT_DOUBLE_EQ(j["simulatedSeconds"].get<double>(), 2.0);
    EXPECT_EQ(j["stateHash"].get<std::string>().size(), 16u);
    EXPECT_TRUE(j["notMeasured"].is_array());
}

TEST(PlaySummary, CountsThePropsTheCartMeets) {
    TempFolder data;
    HeadlessRide r = runHeadlessRide(ride(data, {"--autoplay", "--seed", "1", "--seconds", "20"}), kPlay);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    nlohmann::json j = nlohmann::json::parse(r.summary.toJson());
    EXPECT_GT(j["propsMet"]["nuts"].get<int>(), 10) << "rows of nuts lie along the track from the start";
    // Each rope the cart rides hangs from its own post, and every grind is on a rope met.
    EXPECT_EQ(j["propsMet"]["posts"], j["propsMet"]["ropes"]);
    // At least, not equal: the cart can meet a rope and pass it without grinding on it.
    EXPECT_GE(j["propsMet"]["ropes"].get<int>(), j["ropesGround"].get<int>());
}

TEST(PlaySummary, GoesToTheFileItNamesAndAnUnwritableFileFailsTheRun) {
    TempFolder data;
    const std::string file = (data / "summary.json").string();
    // Goes through runGame, which gives back only the exit code, so the summary has to be read
    // from the file. Without --autoplay or --replay its input is \"none\".
    EXPECT_EQ(runGame(ride(data, {"--frames", "30", "--summary", file})), 0);
    nlohmann::json j = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(j["frames"], 30);
    EXPECT_EQ(j["input"], "none");
    // The folders on this path do not exist, so the file cannot be created. The code is 1, apart
    // from the 2 of a recording that is refused.
    EXPECT_EQ(runGame(ride(data, {"--frames", "30", "--summary", (data / "no/such/folder/s.json").string()})), 1);
    // Quietness belongs to the whole process, so it is switched off here for the tests that come
    // after.
    engine::log::setQuiet(false);
}

TEST(PlayDev, SetsUpTheSaveAsTheDevelopmentMachineDoes) {
    TempFolder data;
    // A single frame is enough: the save is prepared at the start and must already be on disk when
    // the run ends.
    ASSERT_EQ(runHeadlessRide(ride(data, {"--dev", "--frames", "1"}), kPlay).exitCode, 0);
    // A second world on the same folder reads the save back, so the values below come from the
    // file and not from what the ride left in memory.
    engine::World world;
    world.storage().setFolder(data.path());
    SSaveLoad::load();
    const SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    EXPECT_TRUE(save.runningTuli);
    EXPECT_TRUE(save.runningWado);
    EXPECT_EQ(save.keys, 100);
    EXPECT_EQ(save.player_nuts, 100000);
    EXPECT_EQ(save.magnetLevel, 4);
    EXPECT_EQ(save.turboLevel, 4);
    EXPECT_EQ(save.bulletTimeLevel, 4);
    // The two lists run side by side, one entry per cart, so they must keep the same length.
    EXPECT_EQ(save.cars.size(), save.piecesOfCar.size());
    EXPECT_EQ(save.piecesOfCar[6], 80) << "the gold cart's pieces: every cart can be chosen";
}

namespace {

// The shipped content with other scene values: every folder and file linked, the play
// scene's values rewritten by `change`.
std::filesystem::path contentWith(const TempFolder& folder, const std::function<void(nlohmann::json&)>& change) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(KIPU_SOURCE_DIR) / "content";
    const fs::path root = folder / "content";
    // Creates the content root as well, which has to exist before anything can be linked into it.
    // The scenes folder is a real one: writing through a link would change the shipped play.json.
    fs::create_directories(root / "scenes");
    // Everything beside scenes is only linked, so no content is copied. The new scenes folder
    // holds play.json and nothing else.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), root / entry.path().filename());
    nlohmann::json values = nlohmann::json::parse(readFile(shipped / "scenes" / "play.json"));
    change(values);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // ride reads it.
    std::ofstream(root / "scenes" / "play.json") << values.dump(2);
    return root;
}


}  // namespace

// The ride has no input and a limit of 3600 frames, one minute, so ending earlier shows that the
// catch ended it.
TEST(PlayRide, EndsWhenTheAliensCatchTheCart) {
    TempFolder data;
    // The aliens start just behind the cart instead of far away.
    const auto content = contentWith(data, [](nlohmann::json& v) { v["aliens"]["start"] = {{"x", -90}, {"y", 3}, {"z", 0}}; });
    // Must write to the same folder that ride() passes as the data folder; otherwise the first
    // hint card would hold the cart, and the aliens with it.
    everyHintSeen(data);
    HeadlessRide r = runHeadlessRide(ride(data, {"--frames", "3600", "--content", content.string()}), kPlay);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_TRUE(r.summary.aliensCaught);
    EXPECT_LT(r.summary.frames, 3600) << "the ride stops at the catch";
    // The catch is stamped with the last frame of the run: no frame is played after it.
    EXPECT_EQ(r.summary.aliensCaughtFrame, r.summary.frames);
    // The tolerance of 0.05 seconds is three frames.
    EXPECT_NEAR(r.summary.aliensCaughtSeconds, r.summary.frames / 60.0, 0.05);
    nlohmann::json j = nlohmann::json::parse(r.summary.toJson());
    EXPECT_EQ(j["aliensCaught"], true);
    EXPECT_EQ(j["aliensCaughtFrame"], r.summary.frames);
}

TEST(PlayRide, KeepRidingPlaysWholeRidesThroughTheLoadingScreen) {
    TempFolder data;
    const auto content = contentWith(data, [](nlohmann::json& v) { v["aliens"]["start"] = {{"x", -90}, {"y", 3}, {"z", 0}}; });
    everyHintSeen(data);
    // The same early catch as above, but with --keep-riding it leads to the next ride instead of
    // ending the run.
    HeadlessRide r =
        runHeadlessRide(ride(data, {"--frames", "3600", "--keep-riding", "--content", content.string()}), kPlay);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.summary.frames, 3600) << "the limit, not the catch, ends it";
    EXPECT_GE(r.summary.rides, 2);
    ASSERT_EQ(r.summary.samples.size(), 1u);
    EXPECT_GT(r.summary.samples[0].objects, 0);
    // Every next ride starts as a player's would, through the loading screen (which sets the
    // run's state back), and each ride that ended was banked.
    const auto& entered = r.summary.scenes;
    // Entry 0 is the play scene the run was started in, so the check begins at 1: odd entries are
    // Loading, even ones PlayScene, as in PlayScene, Loading, PlayScene, Loading.
    for (std::size_t i = 1; i < entered.size(); ++i)
        EXPECT_EQ(entered[i], i % 2 == 1 ? "Loading" : "PlayScene") << i;
    EXPECT_GT(r.summary.progress.credited, 0);
    // The prepared save changes only the hint state, so the player starts without nuts, and the
    // purse must equal what rides and quests paid in.
    EXPECT_EQ(r.summary.progress.playerNuts, r.summary.progress.credited + r.summary.progress.questNuts);
}

TEST(PlayRide, ANewRideStartsFromNothingButTheRecord) {
    TempFolder data;
    const auto content = contentWith(data, [](nlohmann::json& v) { v["aliens"]["start"] = {{"x", -90}, {"y", 3}, {"z", 0}}; });
    everyHintSeen(data);
    engine::log::ScopedCapture log(false);
    // The 10000 seconds are only a ceiling; the hook below quits the run in its fourth ride.
    CommandLine cl = ride(data, {"--keep-riding", "--seconds", "10000", "--content", content.string()});
    AppOptions options;
    int rides = 0;
    // The hook collects what it finds instead of asserting on the spot, so one comparison at the
    // end lists every leftover of every ride.
    std::vector<std::string> problems;
    // At the first frame of every ride after the first: the run so far, the achievement
    // states and the one-run quests' counters are back at their start.
    options.onLoop = [&](long, bool) {
        PlaySceneStats* stats = PlaySceneStats::instance();
        // The count starts again with each play scene, so 1 marks a ride's first frame. Between
        // rides there may be no stats object at all.
        if (!stats || stats->framesObserved() != 1) return;
        // The first ride has nothing before it to carry over, so it is only counted.
        if (++rides == 1) return;
        Achieve* achieve = Achieve::GetInstance();
        for (const auto& [name, state] : achieve->states)
            if (achieve->isActiveState(name)) problems.push_back("state " + name);
        const QuestData* table = QuestData::Load();
        for (const auto& slot : SGamePackageSaveNew::GetInstance()->questProgress) {
            const QuestData::QuestInfo* q = table->quest(slot.index);
            // A slot may name no quest in the table, and quests over several rounds are skipped
            // because their counters are meant to survive a new ride.
            if (!q || q->multiRound) continue;
            engine::OrderedMap<std::string, float> values;
            // Counters are kept under the quest's number, so slot index 12 is looked up as
            // Quest12.
            achieve->getAchievementValues("Quest" + std::to_string(slot.index), values);
            for (const auto& [counter, value] : values)
                if (value > 0) problems.push_back("Quest" + std::to_string(slot.index) + "." + counter);
        }
        if (permanentVariables::GetInstance()->getNuts() != 0) problems.push_back("carried nuts");
        if (stats->nuts() != 0) problems.push_back("tally");
        // Quitting at the first frame of ride 4 leaves three restarts checked: rides 2, 3 and 4.
        if (rides == 4) SScenesManager::GetInstance()->quitApplication();
    };
    AppRun run = runApp(cl, options);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    // Guards the empty list below, which would also be empty if no later ride had ever begun.
    EXPECT_EQ(rides, 4);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_GT(run.summary.progress.recordDistance, 0) << "the record is kept";
}

TEST(PlayStats, CountTheJudgementsOfTheComboJudge) {
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    world.loadScene(kPlay);
    // One frame lets the scene's objects start before the judge and the stats are taken from it.
    world.frame(1.0f / 60);
    ComboManager& judge = *ComboManager::instance();
    PlaySceneStats& stats = *PlaySceneStats::instance();
    // One jump per frame, judged as the cart judges its landings.
    struct Jump {
        // NONE stands for a jump without a trick: the judge is then told of the takeoff and the
        // landing only.
        ComboEnum trick;
        ComboEnum landing;
    };
    // Up and right land well and make 2 good combos; down and left land badly and make 2 bad ones.
    // The fourth jump lands badly too, but without a trick it must leave the bad count at 2.
    const std::vector<Jump> jumps = {{ComboEnum::CE_UP, ComboEnum::CE_CAR_LAND_GOOD},
                                     {ComboEnum::CE_DOWN, ComboEnum::CE_CAR_LAND_BAD},
                                     {ComboEnum::CE_LEFT, ComboEnum::CE_CAR_LAND_BAD},
                                     {ComboEnum::NONE, ComboEnum::CE_CAR_LAND_BAD},  // nothing to judge
                                     {ComboEnum::CE_RIGHT, ComboEnum::CE_CAR_LAND_GOOD}};
    for (const Jump& j : jumps) {
        // A frame follows every step because the stats watch the judge from frame to frame;
        // takeoff, trick and landing all set within one frame could pass unseen.
        judge.setCombo(ComboEnum::CE_JUMP);
        world.frame(1.0f / 60);
        if (j.trick != ComboEnum::NONE) judge.setCombo(j.trick);
        world.frame(1.0f / 60);
        judge.setCombo(j.landing);
        world.frame(1.0f / 60);
    }
    EXPECT_EQ(stats.count(PlaySceneStats::GoodCombos), 2);
    EXPECT_EQ(stats.count(PlaySceneStats::BadCombos), 2);

    // Once the game reports a figure itself, what can be seen no longer adds to it.
    stats.report(PlaySceneStats::GoodCombos);
    judge.setCombo(ComboEnum::CE_JUMP);
    judge.setCombo(ComboEnum::CE_UP);
    world.frame(1.0f / 60);
    judge.setCombo(ComboEnum::CE_CAR_LAND_GOOD);
    world.frame(1.0f / 60);
    EXPECT_EQ(stats.count(PlaySceneStats::GoodCombos), 3);
}
