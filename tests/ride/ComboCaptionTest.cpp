// One combo caption as the combo manager drives it: where it rests, how it moves and when,
// and what colours and alphas it takes.
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ride/comboTextBehaviour.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kMainWidth = 600;
constexpr float kScoreWidth = 200;

// Scene for one caption: the name text and its outline sit on the caption's own object, the badge
// is its child and the score text hangs under the badge. scoreShown therefore asks the badge
// object, not the text.
class ComboCaption : public ::testing::Test {
protected:
    engine::World world;
    comboTextBehaviour* caption = nullptr;
    engine::Text* main = nullptr;
    engine::Text* score = nullptr;
    engine::Image* badge = nullptr;
    engine::Outline* outline = nullptr;

    void SetUp() override {
        auto& area = world.createObject("Combos");
        area.addComponent<engine::RectTransform>().sizeDelta = {512, 715};
        auto& go = world.createObject("Combo1", &area.transform());
        go.addComponent<engine::RectTransform>().sizeDelta = {kMainWidth, 84};
        main = &go.addComponent<engine::Text>();
        outline = &go.addComponent<engine::Outline>();
        auto& b = world.createObject("Badge", &go.transform());
        b.addComponent<engine::RectTransform>().sizeDelta = {kScoreWidth, 84};
        badge = &b.addComponent<engine::Image>();
        auto& s = world.createObject("Score", &b.transform());
        s.addComponent<engine::RectTransform>().sizeDelta = {kScoreWidth, 84};
        score = &s.addComponent<engine::Text>();
        caption = &go.addComponent<comboTextBehaviour>();
        // Texts, badge and their widths are in place before initialize, because the three resting
        // points that the tests read are worked out from them.
        caption->mainText = main;
        caption->scoreText = score;
        caption->scoreBadge = badge;
        caption->initialize({512, 715});
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count, so 0.55 s gives 33 frames even when the
        // float division lands just under 33.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.frame(kFrame);
    }
    engine::Vector3 at() const { return caption->transform().localPosition(); }
    bool scoreShown() const { return badge->gameObject().activeSelf(); }
};

}  // namespace

TEST_F(ComboCaption, RestsWhereTheSizeAndItsTextsPutIt) {
    EXPECT_FLOAT_EQ(caption->posInitial.x, 512);
    // With an area 512 wide, a name 600 wide and a score 200 wide, this is 512 - 300 = 212 without
    // the score and 512 - 360 - 140 = 12 with it.
    EXPECT_FLOAT_EQ(caption->posFinal.x, 512 - 0.5f * kMainWidth);
    EXPECT_FLOAT_EQ(caption->posFinalWithScore.x, 512 - 0.6f * kMainWidth - 0.7f * kScoreWidth);
    for (const engine::Vector3& p : {caption->posInitial, caption->posFinal, caption->posFinalWithScore})
        EXPECT_FLOAT_EQ(p.y, 89.375f);
    EXPECT_EQ(at(), caption->posInitial) << "moved there at once";
    EXPECT_FALSE(scoreShown());
}

TEST_F(ComboCaption, SlidesInWithTheJumpAndAGoodComboJumpsToItsScoreAtOnce) {
    caption->positionInitial();
    caption->setTagCombo("Jump + Up");
    caption->showText();
    // The slide takes longer than 0.25 s and has ended by 0.55 s, so the two checks see it under
    // way and at rest.
    run(0.25f);
    EXPECT_LT(at().x, caption->posInitial.x) << "on its way";
    run(0.3f);
    EXPECT_NEAR(at().x, caption->posFinal.x, 0.5f);
    EXPECT_EQ(main->text(), "Jump + Up");

    caption->setFinalTextCombo("Super jump", "150");
    EXPECT_EQ(at(), caption->posFinalWithScore) << "no tween: the caption is there in the same frame";
    EXPECT_TRUE(scoreShown());
    EXPECT_EQ(score->text(), "150");
    EXPECT_EQ(main->text(), "Super jump");
    caption->setColor(true);
    EXPECT_EQ(main->color().toColor32(), comboTextBehaviour::kGoodMain);
    EXPECT_EQ(score->color().toColor32(), comboTextBehaviour::kGoodScore);
    // Runs on after the jump because a tween left alive would show itself in later frames, by
    // dragging the caption back towards posFinal.
    run(0.1f);
    EXPECT_EQ(at(), caption->posFinalWithScore) << "the slide in no longer pulls it";
}

TEST_F(ComboCaption, PulsesOnceUpAndBackDown) {
    caption->scaleUpTexts();
    // The scale peaks at 1.1 after 0.2 s and is back at 1 by 0.45 s.
    run(0.2f);
    EXPECT_NEAR(caption->transform().localScale().x, 1.1f, 1e-3f);
    run(0.25f);
    EXPECT_NEAR(caption->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(caption->transform().localScale().y, 1.0f, 1e-3f);
}

TEST_F(ComboCaption, AFinishedCaptionWaitsThenLeavesAndFades) {
    struct Case {
        bool good;
        float wait;
        float dy;
    };
    // Both exits use the same caption, so the second pass also relies on positionInitial undoing
    // the first one. A good caption waits 2 s and rises by 250, a bad one waits 1 s and drops by
    // 100.
    for (const Case c : {Case{true, 2.0f, 250}, Case{false, 1.0f, -100}}) {
        SCOPED_TRACE(c.good ? "good" : "bad");
        caption->positionInitial();
        caption->showText();
        // Lets the slide in finish; otherwise rest would be a point along the way and the check
        // during the wait would fail.
        run(0.6f);
        const engine::Vector3 rest = at();
        caption->setColor(c.good);
        caption->hideTexts(c.good);
        // For the good case this stops at 1.95 s, inside the wait. The fade is then checked at 2.2
        // s and the end of the move at 2.55 s.
        run(c.wait - 0.05f);
        EXPECT_EQ(at(), rest) << "still waiting";
        EXPECT_FLOAT_EQ(main->alpha(), 1);
        run(0.25f);
        EXPECT_LT(main->alpha(), 0.01f) << "faded within 0.2 s";
        EXPECT_LT(outline->effectColor.a, 0.01f);
        EXPECT_LT(badge->alpha(), 0.01f);
        run(0.35f);
        EXPECT_NEAR(at().y, rest.y + c.dy, 0.01f);
        EXPECT_FLOAT_EQ(at().x, rest.x);
    }
}

TEST_F(ComboCaption, ABadComboShowsNoScoreAndTurnsOnlyTheNameRed) {
    caption->positionInitial();
    caption->showText();
    caption->setColor(false);
    caption->scaleUpTexts();
    caption->hideTexts(false);
    run(2);
    EXPECT_FALSE(scoreShown());
    // Comparing red alone keeps the alpha, which the exit has faded by now, out of the check.
    EXPECT_EQ(main->color().toColor32().r, comboTextBehaviour::kBadMain.r);
    EXPECT_EQ(score->color().toColor32(), (engine::Color32{55, 146, 203, 0})) << "the score keeps its colour, faded";
}

TEST_F(ComboCaption, AResetAfterAFadeIsOpaqueAgainAndStopsAnExitStillToCome) {
    caption->positionInitial();
    caption->setFinalTextCombo("Flip", "40");
    caption->hideTexts(true);
    // Covers the 2 s wait of a good exit and its 0.2 s fade, so the reset below starts from a
    // transparent caption.
    run(2.5f);
    ASSERT_LT(main->alpha(), 0.01f);
    caption->positionInitial();
    EXPECT_FLOAT_EQ(main->alpha(), 1);
    EXPECT_FLOAT_EQ(score->alpha(), 1);
    EXPECT_FLOAT_EQ(badge->alpha(), 1);
    EXPECT_EQ(outline->effectColor, engine::Color::white());
    EXPECT_EQ(main->color().toColor32(), comboTextBehaviour::kNeutral);
    EXPECT_FALSE(scoreShown());
    EXPECT_EQ(at(), caption->posInitial);

    // Claimed again while its last exit is still waiting: the new combo stays on screen.
    caption->hideTexts(true);
    // A quarter of the 2 s wait has gone. An exit that survived the reset would start 1.5 s later,
    // inside the 3 s run, and carry the new combo away.
    run(0.5f);
    caption->positionInitial();
    caption->showText();
    run(3);
    EXPECT_NEAR(at().x, caption->posFinal.x, 0.5f);
    EXPECT_FLOAT_EQ(main->alpha(), 1);
}

TEST_F(ComboCaption, AnOldCaptionMovesUpWhenTheNextComboTakesTheOther) {
    caption->positionInitial();
    caption->showText();
    run(0.6f);
    const engine::Vector3 rest = at();
    caption->moveNextPosition();
    run(0.55f);
    EXPECT_NEAR(at().y, rest.y + 75, 0.01f);
}

TEST_F(ComboCaption, FreezesWithTheGame) {
    caption->positionInitial();
    caption->showText();
    // The slide follows scaled time: a second of frames at scale 0 leaves it at its start, and it
    // then needs its full time at scale 1 to arrive.
    engine::Time::setTimeScale(0);
    run(1);
    EXPECT_EQ(at(), caption->posInitial);
    engine::Time::setTimeScale(1);
    run(0.6f);
    EXPECT_NEAR(at().x, caption->posFinal.x, 0.5f);
}
