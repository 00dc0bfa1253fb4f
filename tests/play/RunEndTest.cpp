// The end of a run in the play scene: what it banks (once, also across a continue), the best
// distance, the tableau and the reward popup on their delays, the continue for 300 nuts, and
// the pause over all of it, with everything it freezes given back on resume.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/TweenSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/permanentVariables.h"
#include "ride/BulletTime.h"
#include "ride/DemoScene.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "ride/UIGameVariables.h"
#include "ride/recollectNuts.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Each simulated frame lasts this long, so a test's timings in seconds turn into whole frame
// counts at 60 per second.
constexpr float kFrame = 1.0f / 60;

class RunEnd : public ::testing::Test {
protected:
    // Declared before the world because members are destroyed in reverse order: the world goes
    // first, while the folder its storage writes to still exists.
    TempFolder data;
    engine::World world;
    // Not owned: the world's input system holds the source, and this pointer only lets a test
    // script key presses.
    engine::ScriptedInputSource* input = nullptr;
    SGamePackageSaveNew* save = nullptr;

    // The order matters. The storage folder is set before the save is fetched, and the save is
    // adjusted before the scene loads, so the scene starts from a fresh folder with these
    // settings.
    void SetUp() override {
        engine::log::setQuiet(true);
        world.storage().setFolder(data.path());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        // The raw pointer is taken before the move, which leaves `source` empty.
        input = source.get();
        engine::InputSystem::of(world).setSource(std::move(source));
        save = SGamePackageSaveNew::GetInstance();
        // No hint card may freeze the ride under the test.
        save->tutorialState = ~0;
        registerGameScenes(world);
        world.loadScene("PlayScene");
        run(1);
    }
    void TearDown() override { engine::log::setQuiet(false); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so a float quotient just under a whole number does
    // not lose one: 0.2 s is 12 frames and 6.1 s is 366.
    void runSeconds(float s) { run(static_cast<int>(s / kFrame + 0.5f)); }
    // Presses are scripted by frame index, so tests pass `frame() + 1` to place a key in a coming
    // frame and then run past it.
    long frame() { return engine::InputSystem::of(world).frameIndex(); }

    // These accessors look their object up on each call instead of caching it, because a continue
    // or a second `loadScene` replaces the scene's objects and a kept pointer would dangle.
    DemoScene& scene() { return *DemoScene::instance(); }
    UIGameAnimatorCtr& screens() { return *UIGameAnimatorCtr::instance(); }
    UIGameVariables& hud() { return *world.findObjectOfType<UIGameVariables>(); }
    recollectNuts& tally() { return *world.findObjectOfType<recollectNuts>(); }
    MovementCar& car() { return *PlaySceneStats::instance()->car(); }
    // The path is relative to the UI root. The result is false both for an inactive object and for
    // a path that finds nothing, and only the object's own flag counts, not its parents'.
    bool shown(const char* path) {
        engine::Transform* t = world.find("UI")->transform().find(path);
        return t && t->gameObject().activeSelf();
    }

    // Ends the run as the aliens would, with the cart at `x`, the display at `metres` and
    // `nuts` in the tally (a run's own and any carried over).
    void caughtAt(float x, int metres, float nuts) {
        // Only x changes, so the cart keeps its height and lane. The values are set and `gameOver`
        // is called with no frame in between, so the ride cannot update them first.
        engine::Transform& t = car().transform();
        t.setPosition({x, t.position().y, t.position().z});
        hud().setMeters(metres);
        tally().coinsTotal = nuts;
        scene().gameOver();
    }
};

}  // namespace

// Metres pay one nut per full 50, and the carried part is divided separately before it is
// subtracted. That is why 1,250 m after 1,210 m credits 25 - 24 = 1, although the 40 m between
// them would give 0 on their own.
TEST(RunCredit, AContinuedRunBanksOnlyWhatCameAfterTheContinue) {
    struct Case {
        int nuts, metres, carriedNuts, carriedMetres, credit;
    };
    // 1,234 m with 40 nuts and the cart at x 1,234.7; then, after a continue, 10 more nuts and
    // 100 more metres: the two parts add up to the whole run's 50 + 1,334 / 50 = 76.
    for (const Case c : {Case{40, 1234, 0, 0, 64}, Case{50, 1334, 40, 1234, 12}, Case{0, 49, 0, 0, 0},
                         Case{0, 50, 0, 0, 1}, Case{0, 1250, 0, 1210, 1}})
        EXPECT_EQ(DemoScene::creditFor(c.nuts, c.metres, c.carriedNuts, c.carriedMetres), c.credit)
            << c.nuts << " " << c.metres << " " << c.carriedNuts << " " << c.carriedMetres;
}

// Follows one run through catch, bank, continue and second catch. The first catch adds 40 + 1,234
// / 50 = 64 to the 1,000 nuts, and the continue then takes 300 from 1,064.
TEST_F(RunEnd, ACaughtRunIsBankedAtOnceAndAContinueDoesNotBankItAgain) {
    save->player_nuts = 1000;
    caughtAt(1234.7f, 1234, 40);
    EXPECT_EQ(save->player_nuts, 1064);
    EXPECT_EQ(permanentVariables::GetInstance()->getDistance(), 1234);
    EXPECT_EQ(permanentVariables::GetInstance()->getNuts(), 40);
    {
        // This world shares the storage folder with the first one, so after the load the checks
        // cover what the catch wrote out. The inner scope ends it before the first run goes on.
        engine::World later;  // what a process killed now would find
        later.storage().setFolder(data.path());
        SSaveLoad::load();
        EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 1064);
        EXPECT_EQ(SGamePackageSaveNew::GetInstance()->record_distance, 1234);
    }
    runSeconds(6.1f);
    ASSERT_TRUE(screens().rewardOpen());
    screens().NutRewardForContinue();
    EXPECT_EQ(save->player_nuts, 764);
    run(2);  // the scene loads again

    // The run goes on from where it was: 1,234 m and 40 nuts carried over.
    EXPECT_EQ(car().lastDistance, 1234);
    EXPECT_EQ(tally().getCoins(), 40);
    // The tally and the display hold whole-run totals, while the cart's x is back near the start
    // after the reload. The credit is 10 new nuts plus 26 - 24 for the metres, 12 in all.
    caughtAt(100.2f, 1334, 50);
    EXPECT_EQ(save->player_nuts, 764 + 12);
    EXPECT_EQ(permanentVariables::GetInstance()->getDistance(), 1334) << "the score screen shows the whole run";
    EXPECT_EQ(permanentVariables::GetInstance()->getNuts(), 50);
    EXPECT_EQ(save->record_distance, 1334);
}

TEST_F(RunEnd, OnlyARunLongerThanTheRecordIsANewOne) {
    // The first pass equals the record and must leave it alone; the second beats it by one metre,
    // the smallest step the display can show.
    for (const auto& [metres, record] : {std::pair{1234, 1234}, {1235, 1235}}) {
        SCOPED_TRACE(metres);
        save->record_distance = 1234;
        // Each pass needs a fresh scene, since the one before it has already ended its run. The
        // record is reset before the load so that the new scene starts with it.
        world.loadScene("PlayScene");
        run(1);
        // Where the cart is: the record sign stands on the ground there.
        caughtAt(car().transform().position().x, metres, 0);
        EXPECT_EQ(save->record_distance, record);
        run(1);
        EXPECT_EQ(scene().NewRecordSignal->activeSelf(), metres > 1234) << "the sign marks a new record only";
    }
}

// The waits add up to checks at 1.4, 1.6, 5.9 and 6.1 seconds after the catch, a tenth of a second
// on either side of each delay.
TEST_F(RunEnd, TheTableauComesAfterASecondAndAHalfAndThePopupAfterSix) {
    caughtAt(500, 500, 0);
    runSeconds(1.4f);
    EXPECT_FALSE(scene().gameOverAnimation->activeSelf());
    runSeconds(0.2f);
    EXPECT_TRUE(scene().gameOverAnimation->activeSelf());
    EXPECT_FALSE(car().transform().parent()->gameObject().activeSelf()) << "the tableau replaces the cart";
    runSeconds(4.3f);
    EXPECT_FALSE(screens().rewardOpen());
    runSeconds(0.2f);
    EXPECT_TRUE(screens().rewardOpen());
}

TEST_F(RunEnd, ATurboRunningAtTheCatchEndsThereAndNothingIsSentToTheHiddenCart) {
    ManagerPowerUps* powerUps = ManagerPowerUps::instance();
    ASSERT_NE(powerUps, nullptr);
    // Without this wait `breakObstacles` could still be on from the start turbo, and the check
    // below would not prove that the pickup ran.
    runSeconds(4);  // past the start turbo
    save->turboLevel = 0;  // bought, so that a pickup runs
    powerUps->startPowerUp(DataGame::PT_TURBO_INVENCIBILITY);
    run(1);
    ASSERT_TRUE(car().breakObstacles);
    ASSERT_TRUE(powerUps->isInvoking("stopPowerUpTurbo"));

    engine::GameObject* aliens = engine::GameObject::FindWithTag("Aliens");
    ASSERT_NE(aliens, nullptr);
    engine::Collider* reach = aliens->getComponentInChildren<engine::Collider>();
    ASSERT_NE(reach, nullptr);
    // Capturing starts before the catch, so an error logged at any point from there to the end of
    // the test is seen.
    engine::log::ScopedCapture capture(false);
    // The trigger is called directly with the aliens' own collider, so the catch goes through the
    // cart's handler, unlike `caughtAt`, which calls `gameOver` itself.
    car().onTriggerEnter(*reach);
    EXPECT_FALSE(car().breakObstacles) << "the turbo ends with the ride";
    EXPECT_FALSE(powerUps->isInvoking("stopPowerUpTurbo"));
    runSeconds(20);  // the tableau hides the cart; the turbo's own time runs out long after
    EXPECT_FALSE(car().transform().parent()->gameObject().activeInHierarchy());
    EXPECT_FALSE(capture.contains(engine::log::Level::Error, "no receiver"));
}

TEST_F(RunEnd, PauseFreezesTheRideAndResumeGivesEverythingBack) {
    auto* slow = world.findObjectOfType<BulletTime>();
    ASSERT_NE(slow, nullptr);
    runSeconds(1.5f);  // the ride's music has faded in
    slow->timeScale = 0.5f;  // slow motion is on
    run(2);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    auto& probe = world.createObject("TweenProbe");
    // This tween ignores the time scale, so a scale of zero alone would not stop it and the pause
    // has to hold it separately. Ten seconds is long enough for it to be still moving after the
    // resume.
    engine::tweens().moveTo(probe, {100, 0, 0}, 10, engine::TweenOptions("linear").ignoreTimeScale());
    SSoundManager* sound = SSoundManager::GetInstance();

    input->press(frame() + 1, engine::KeyCode::Escape);
    run(3);
    ASSERT_TRUE(screens().isPaused());
    EXPECT_TRUE(shown("HUD_Pause"));
    EXPECT_FALSE(shown("HUD_Game"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(slow->pause);
    EXPECT_TRUE(sound->m_SourceMusic->isPaused());
    const float x = car().transform().position().x;
    const float probeX = probe.transform().position().x;
    // A full second of frames gives anything still running time to show. The positions are
    // compared exactly, so even a tiny drift fails.
    run(60);
    EXPECT_EQ(car().transform().position().x, x) << "the ride is held";
    EXPECT_EQ(probe.transform().position().x, probeX) << "every tween is held, even a real-time one";
    EXPECT_EQ(engine::Time::timeScale(), 0) << "slow motion does not take the time scale back";

    // Escape on the pause screen goes back to the ride; P works both ways too.
    input->press(frame() + 1, engine::KeyCode::Escape);
    run(3);
    EXPECT_FALSE(screens().isPaused());
    EXPECT_TRUE(shown("HUD_Game"));
    EXPECT_FALSE(slow->pause);
    // The resume has to restore the scale found at the pause; setting it to 1 would cancel the
    // slow motion still in effect.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f) << "slow motion again";
    EXPECT_TRUE(sound->m_SourceMusic->isPlaying());
    EXPECT_GT(probe.transform().position().x, probeX);
    EXPECT_GT(car().transform().position().x, x);
    input->press(frame() + 1, engine::KeyCode::P);
    run(2);
    EXPECT_TRUE(screens().isPaused());
    input->press(frame() + 1, engine::KeyCode::P);
    run(2);
    EXPECT_FALSE(screens().isPaused());
}

TEST_F(RunEnd, LosingTheFocusDuringTheGameOverPausesOverItAndThePopupStaysAfter) {
    caughtAt(500, 500, 0);
    runSeconds(6.2f);
    ASSERT_TRUE(screens().rewardOpen());
    // The pause comes from the application callback here, not a key, and it arrives when the run
    // is over and the popup is already open.
    world.applicationPause(true);
    EXPECT_TRUE(screens().isPaused());
    world.applicationPause(false);
    EXPECT_TRUE(screens().isPaused()) << "the game comes back paused";
    EXPECT_TRUE(shown("HUD_Pause"));
    screens().playHUD();
    EXPECT_TRUE(screens().rewardOpen()) << "the popup waits under the pause screen";
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(RunEnd, TheContinueCostsThreeHundredAndIsOnlyOfferedWithThem) {
    save->player_nuts = 200;
    // The balance becomes 200 + 50 + 500 / 50 = 260, which is short of 300 only after the run is
    // banked, so the button must judge the new total.
    caughtAt(500, 500, 50);  // banks 50 + 10
    runSeconds(6.2f);
    ASSERT_TRUE(screens().rewardOpen());
    auto* button = engine::GameObject::Find("UI/NutRewardPopup/Panel/ContinueBtn")->getComponent<engine::Button>();
    EXPECT_FALSE(button->interactable()) << "260 nuts";
    EXPECT_FALSE(shown("NutRewardPopup/Panel/VideoBtn"));
}

TEST_F(RunEnd, LeavingFromThePauseScreenBanksTheRunAndPaysItsFinishedQuests) {
    // `SetUp` loads the scene through the world alone. Pushing it through the scenes manager puts
    // the play screen on the manager that the last check asks for the current scene.
    SScenesManager::GetInstance()->PushScene(SN_PLAYSCREEN);
    run(2);
    // Zeroed after the scene change, so the total checked below is exactly what leaving pays.
    save->player_nuts = 0;
    Achievement* quest = Achieve::GetInstance()->findAchievement(UIGameVariables::questAchievement(0));
    ASSERT_NE(quest, nullptr);
    // Every counter is raised to its own target value, which finishes the quest without playing
    // it.
    for (auto& [name, counter] : quest->counters) quest->setCounterValue(name, counter.activeValue);
    const int firstRow = save->questProgress[0].index;
    engine::Transform& t = car().transform();
    t.setPosition({1000, t.position().y, t.position().z});
    hud().setMeters(1000);
    tally().coinsTotal = 30;
    screens().pauseHUD();
    // No `gameOver` happens in this test, so the banking, the quest reward and the record must all
    // come from leaving through the pause menu.
    screens().MenuFromPause();
    // 30 nuts from the tally, 1,000 / 50 = 20 for the metres and 100 for the quest make 150.
    EXPECT_EQ(save->player_nuts, 30 + 20 + 100) << "the run's nuts and metres and the quest's reward";
    EXPECT_NE(save->questProgress[2].index, firstRow) << "the paid quest is replaced";
    EXPECT_EQ(save->record_distance, 1000);
    // The pause had set the scale to zero, and the menu must not inherit a frozen clock.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    run(2);
    EXPECT_EQ(SScenesManager::GetInstance()->getCurrentScene(), "Intro");
}
