// The launch: services made and the saved volumes applied, then the logo until it ends or a
// player skips it, then the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Storage.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/permanentVariables.h"
#include "scenes/LaunchScenes.h"
#include "engine/ui/CanvasGroup.h"
#include "services/LogoAnimation.h"
#include "services/PreIntro.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class Launch : public ::testing::Test {
protected:
    TempFolder data;
    engine::log::ScopedCapture log{false};
    engine::World world;
    engine::ScriptedInputSource* input = nullptr;

    Launch() {
        world.storage().setFolder(data.path());
        world.registerScene("PreIntro", buildPreIntroScene);
        world.registerScene("Intro", [](engine::World& w) { w.createObject("Menu"); });
        auto source = std::make_unique<engine::ScriptedInputSource>();
        input = source.get();
        engine::InputSystem::of(world).setSource(std::move(source));
    }
    // Frames until the menu shows; -1 when it did not within `limit`.
    int framesToMenu(int limit = 300) {
        // Counting starts at 1, so the result is the number of frames run, including the one in
        // which the menu appeared.
        for (int i = 1; i <= limit; ++i) {
            world.frame(kFrame);
            if (world.activeScene().name() == "Intro") return i;
        }
        return -1;
    }
};

TEST_F(Launch, AppliesTheSavedVolumesAndAsksForThirtyFrames) {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    save->musicVolumen = 0.2f;
    save->sfxVolumen = 0.35f;
    ASSERT_TRUE(SSaveLoad::save());
    SGamePackageSaveNew::dropCurrent();  // the launch must read them back from the file
    // Frame rate and gameplay flag are first set to the opposite of what the launch should leave,
    // so the checks below cannot pass on values that were there already.
    engine::Time::setTargetFrameRate(60);
    permanentVariables::GetInstance()->setCurrentScreenGameplay(true);

    world.loadScene("PreIntro");
    world.frame(kFrame);
    SSoundManager* sound = SSoundManager::GetInstance();
    EXPECT_FLOAT_EQ(sound->targetVolumen, 0.2f);
    ASSERT_TRUE(sound->m_SourceMenu);
    EXPECT_FLOAT_EQ(sound->m_SourceMenu->volume(), 0.2f);
    EXPECT_FLOAT_EQ(sound->getVolumeFX(), 0.35f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    EXPECT_FALSE(permanentVariables::GetInstance()->isCurrentScreenGameplay());
    // Services are looked up by object name, so renaming one of these objects breaks the lookup
    // even if its class is unchanged.
    for (const char* service : {"permanentVariables", "STweenManager", "SManagerScenes", "SSoundManager", "SUtils",
                                "SInvokeManager"})
        EXPECT_NE(world.find(service), nullptr) << service;
    EXPECT_EQ(SScenesManager::GetInstance()->m_ListScene, (std::vector<std::string>{"null", "PreIntro"}));
}

TEST_F(Launch, TheMenuOpensWhenTheLogoEndsOrWhenAPlayerSkipsIt) {
    struct Case {
        const char* what;
        long pressAt;  // frame of a tap; -1: none
        bool key;
        // At 60 frames a second the whole logo takes 100 to 112 frames, about 1.7 to 1.9 seconds.
        // A press at frame 30 must bring the menu by frames 31 to 33, while a tap at frame 2 comes
        // too early to count and leaves the full length.
        int from, to;  // frames within which the menu shows
    };
    const Case cases[] = {
        {"no input: the whole logo", -1, false, 100, 112},
        {"a tap half a second in", 30, false, 31, 33},
        {"a key half a second in", 30, true, 31, 33},
        {"a tap left over from before the launch", 2, false, 100, 112},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, so neither the scene stack nor the logo's progress
        // carries over; only the data folder is shared with the fixture.
        engine::World w;
        w.storage().setFolder(data.path());
        w.registerScene("PreIntro", buildPreIntroScene);
        w.registerScene("Intro", [](engine::World& x) { x.createObject("Menu"); });
        auto source = std::make_unique<engine::ScriptedInputSource>();
        if (c.pressAt >= 0 && c.key) source->press(c.pressAt, engine::KeyCode::Space);
        if (c.pressAt >= 0 && !c.key) source->tap(c.pressAt, 0, {640, 360});
        engine::InputSystem::of(w).setSource(std::move(source));
        w.loadScene("PreIntro");
        int shown = -1;
        // The loop ends at the first frame that shows the menu. If none does within 300, shown
        // stays -1 and fails the lower bound, so a launch that hangs is reported under its case.
        for (int i = 1; i <= 300 && shown < 0; ++i) {
            w.frame(kFrame);
            if (w.activeScene().name() == "Intro") shown = i;
        }
        EXPECT_GE(shown, c.from) << c.what;
        EXPECT_LE(shown, c.to) << c.what;
        EXPECT_EQ(SScenesManager::GetInstance()->m_ListScene, (std::vector<std::string>{"null", "PreIntro", "Intro"}))
            << c.what;
    }
}

TEST_F(Launch, TheLayoutsTitleIsTheLogo) {
    world.loadScene("PreIntro");
    // No frame has run yet: loading the scene alone must make the animation reachable and link its
    // logo and fade.
    LogoAnimation* logo = LogoAnimation::instance();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->logo);
    EXPECT_EQ(logo->logo->name(), "Logo");
    EXPECT_TRUE(logo->fade);
}

// Follows the title through time: below 0.6 of its size after one frame, within 0.05 of full size
// after 41 frames (about 0.7 seconds) with the end not yet announced, and announced once by frame
// 241 (about 4 seconds).
TEST(LogoAnimation, SpringsInAndEndsOnce) {
    engine::World world;
    auto& go = world.createObject("Logo");
    auto& title = world.createObject("Title", &go.transform());
    auto& logo = go.addComponent<LogoAnimation>();
    logo.logo = title;
    int ended = 0;
    logo.AnimationEnded.add([&] { ++ended; });
    world.frame(kFrame);
    EXPECT_LT(title.transform().localScale().x, 0.6f);
    for (int i = 0; i < 40; ++i) world.frame(kFrame);
    EXPECT_NEAR(title.transform().localScale().x, 1.0f, 0.05f) << "sprung in after its pop";
    EXPECT_EQ(ended, 0);
    for (int i = 0; i < 200; ++i) world.frame(kFrame);
    EXPECT_EQ(ended, 1);
    // Calling the end by hand after it has already happened must not announce it again, or
    // listeners would act twice.
    logo.LogoAnimationEnded();
    EXPECT_EQ(ended, 1);
}

TEST_F(Launch, WithoutItsLogoTheLaunchGoesStraightToTheMenu) {
    // The scene holds a PreIntro component and nothing else, so there is no logo whose end could
    // be waited for. The launch must log the error and move on in the first frame instead of
    // hanging.
    world.registerScene("Bare", [](engine::World& w) { w.createObject("PreIntro").addComponent<PreIntro>(); });
    world.loadScene("Bare");
    EXPECT_EQ(framesToMenu(2), 1);
    EXPECT_TRUE(log.contains(engine::log::Level::Error, "no logo"));
}

}  // namespace
