// The hint card: it freezes the game while it is up, reads the step's texts and picture from
// the tutorial table, takes a close only once it has slid in, and saves the record as it goes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/TutorialData.h"
#include "progress/Translation.h"
#include "ride/BulletTime.h"
#include "ride/UITutorial.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The raw pointers refer to objects owned by the world and last as long as the fixture, which
// gtest creates anew for each test. The save record is different: it is reached through a
// singleton and not through the fixture.
class TutorialCard : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it and the folder outlives anything the
    // world still does with its storage.
    TempFolder data;
    engine::World world;
    engine::ScriptedInputSource* input = nullptr;
    UITutorial* card = nullptr;
    engine::GameObject* shadow = nullptr;
    engine::Text* upper = nullptr;
    engine::Text* bottom = nullptr;
    engine::Image* picture = nullptr;
    engine::RectTransform* rect = nullptr;

    void SetUp() override {
        // Storage is redirected before the card exists, so its saves go to the temporary folder.
        world.storage().setFolder(data.path());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        // The pointer is taken before ownership moves to the input system; the tests use it to
        // schedule taps and keys.
        input = source.get();
        engine::InputSystem::of(world).setSource(std::move(source));
        // Outside the play scene: no cart, no camera.
        shadow = &world.createObject("Shadow");
        auto& go = world.createObject("Card");
        rect = &go.addComponent<engine::RectTransform>();
        rect->sizeDelta = {1000, 800};
        upper = &world.createObject("Upper", &go.transform()).addComponent<engine::Text>();
        bottom = &world.createObject("Bottom", &go.transform()).addComponent<engine::Text>();
        picture = &world.createObject("Picture", &go.transform()).addComponent<engine::Image>();
        card = &go.addComponent<UITutorial>();
        card->UpperText = upper;
        card->BottomText = bottom;
        card->MiddleImage = picture;
        card->shadow = shadow;
        card->tutorialElement = rect;
        // One frame lets the card put itself in its hidden state, which the first test reads
        // without running any more.
        run(1);
    }
    // Scripted input is scheduled by absolute frame number, so tests add an offset to this. The
    // cast is needed because `of` takes a non-const world; only the index is read.
    long frame() const { return engine::InputSystem::of(const_cast<engine::World&>(world)).frameIndex(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame: 0.55 s is 33 frames, even if the float division
    // lands just under 33.
    void runSeconds(float s) { run(static_cast<int>(s / kFrame + 0.5f)); }
    // The caller's part of the pattern: mark the step as seen, then open it.
    void show(TutorialData::TutorialFlag flag) {
        // The flag is added to those already set. It has to be in the record before the card
        // closes, because closing is what saves it.
        SGamePackageSaveNew::GetInstance()->tutorialState |= flag;
        card->Open(flag);
    }
    // The flag must have a step in the table, since the result of the lookup is dereferenced.
    const TutorialData::TutorialStep& step(TutorialData::TutorialFlag flag) {
        const TutorialData* table = TutorialData::Load();
        EXPECT_NE(table, nullptr);
        return *table->find(flag);
    }
};

}  // namespace

TEST_F(TutorialCard, StartsHiddenBelowTheScreen) {
    EXPECT_FALSE(shadow->activeSelf());
    // Half the 1080 screen height, a gap of 20 and the card's own height of 800 put it at -1360.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -(1080 / 2) - 20 - 800);
    EXPECT_FALSE(card->isShowing());
}

TEST_F(TutorialCard, OpeningFreezesTheGameAndShowsTheStep) {
    show(TutorialData::CHARCO);
    const auto& s = step(TutorialData::CHARCO);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_EQ(upper->text(), Translation::GetInstance()->getString(s.UpperText));
    EXPECT_EQ(bottom->text(), Translation::GetInstance()->getString(s.BottomText));
    EXPECT_NE(upper->text(), s.UpperText) << "a translated text, not its id";
    EXPECT_EQ(picture->sprite(), s.Image);
    runSeconds(0.55f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0) << "slid in on real time, with the game frozen";
    EXPECT_TRUE(card->isReadable());
}

TEST_F(TutorialCard, APressBeforeTheCardIsInDoesNotCloseItOneAfterDoesAndTheRecordIsSaved) {
    show(TutorialData::GIRO);
    // The tap falls in the first frames of the slide, when the card is up but cannot be read yet.
    input->tap(frame() + 2, 3, {640, 360});
    runSeconds(0.3f);
    EXPECT_TRUE(card->isReadable() || card->isShowing());
    runSeconds(0.4f);
    ASSERT_TRUE(card->isReadable()) << "the early tap was not a close";
    input->tap(frame() + 1, 3, {640, 360});
    // Partway through the slide out: the freeze must last until the card is gone, and not just
    // until the press.
    runSeconds(0.2f);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "still frozen while it slides away";
    runSeconds(0.5f);
    EXPECT_FALSE(card->isShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(shadow->activeSelf());

    // The close wrote the flag the caller set: a new start never shows the step again.
    engine::World later;
    // The second world gets the same folder, so the load finds the file that the close wrote.
    later.storage().setFolder(data.path());
    SSaveLoad::load();
    EXPECT_TRUE(SGamePackageSaveNew::GetInstance()->tutorialState & TutorialData::GIRO);
}

TEST_F(TutorialCard, EnterSpaceOrEscapeCloseItToo) {
    // One card goes through three full rounds, so this also shows that it can be opened again
    // after a close.
    for (engine::KeyCode key : {engine::KeyCode::Return, engine::KeyCode::Space, engine::KeyCode::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        show(TutorialData::TRUCOS);
        // The slide in has to finish first, because a press counts only once the card is readable.
        runSeconds(0.6f);
        input->press(frame() + 1, key);
        runSeconds(0.7f);
        EXPECT_FALSE(card->isShowing());
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST_F(TutorialCard, ASecondOpenReplacesTheContentAndSlidesAgain) {
    show(TutorialData::CHARCO);
    runSeconds(0.6f);
    show(TutorialData::ESCAPA);
    EXPECT_EQ(picture->sprite(), step(TutorialData::ESCAPA).Image);
    EXPECT_FALSE(card->isReadable()) << "the slide starts again";
    // Two frames in, the card is still below its resting place at 0, so the slide did restart from
    // underneath.
    run(2);
    EXPECT_LT(rect->anchoredPosition.y, 0);
}

TEST_F(TutorialCard, AFlagWithoutAStepKeepsWhatTheCardHeld) {
    show(TutorialData::CHARCO);
    const std::string before = upper->text();
    // SALTO has no step to show, so the card keeps the CHARCO text and the game stays frozen.
    show(TutorialData::SALTO);
    EXPECT_EQ(upper->text(), before);
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(TutorialCard, InTestingModeNothingIsShownAndNothingFreezes) {
    card->TestingMode = true;
    show(TutorialData::CHARCO);
    run(30);
    EXPECT_FALSE(card->isShowing());
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(TutorialCard, SlowMotionWaitsWhileTheCardIsUp) {
    auto& slow = world.createObject("ManagerPowerUps").addComponent<BulletTime>();
    card->bulletTime = slow;
    slow.timeScale = 0.5f;  // slow motion holds the game's time scale every frame
    // Gives slow motion time to apply its scale, so the freeze that follows has something to
    // override.
    run(2);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    show(TutorialData::GRINDEA);
    runSeconds(0.6f);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "slow motion does not thaw the card's freeze";
    // Closing by call instead of by input takes the same slide out, so time is given for it to
    // finish.
    card->Close();
    runSeconds(0.6f);
    // The scale returns to 0.5 and not to 1, because slow motion is still running and sets its own
    // value again.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f) << "and takes the time scale back after";
}
