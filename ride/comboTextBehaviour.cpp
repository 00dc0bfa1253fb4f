/*
 * Takes a combo caption through its life: initialize works out its resting places, positionInitial
 * resets it for a new combo, showText slides it in, setFinalTextCombo puts it where the score
 * fits, and hideTexts or leaveUnfinished send it off with a fade. The tweens belong to the
 * caption's game object, so cancelling by that object stops slide, pulse and fade together.
 * initialize has to run first, since the later steps read its positions.
 */
#include "ride/comboTextBehaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "services/STweenManager.h"

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kPulseSeconds = 0.2f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kPushUp = 75;
constexpr float kLeaveUp = 250;
constexpr float kLeaveDown = -100;

// A missing text or rectangle counts as width 0, so the places can still be worked out.
float widthOf(const engine::Text* text) {
    if (!text) return 0;
    const engine::RectTransform* rect = text->getComponent<engine::RectTransform>();
    return rect ? rect->rect().width : 0;
}
}  // namespace

comboTextBehaviour::comboTextBehaviour() {
    expose("scaleUpTexts", &comboTextBehaviour::scaleUpTexts);
    expose("scaleDownTexts", &comboTextBehaviour::scaleDownTexts);
    expose("updateFade", &comboTextBehaviour::updateFade);
}

void comboTextBehaviour::moveAtOnce(engine::Vector3 local) { transform().setLocalPosition(local); }

void comboTextBehaviour::showScore(bool on) {
    // With a badge set, only the badge is switched and the score text's own active state is left
    // alone.
    if (engine::Image* badge = scoreBadge.get())
        badge->gameObject().setActive(on);
    else if (engine::Text* score = scoreText.get())
        score->gameObject().setActive(on);
}

void comboTextBehaviour::initialize(engine::Vector2 size) {
    const float w = widthOf(mainText.get());
    const float s = widthOf(scoreText.get());
    // For a size of 1920 by 1080, a main text 400 wide and a score 100 wide, y is 135 and x is
    // 1920 at the start, 1720 when shown and 1920 - 240 - 70 = 1610 with the score.
    const float y = size.y * 0.125f;
    posInitial = {size.x, y, 0};
    moveAtOnce(posInitial);
    posFinal = {size.x - 0.5f * w, y, 0};
    posFinalWithScore = {size.x - 0.6f * w - 0.7f * s, y, 0};
    showScore(false);
}

void comboTextBehaviour::positionInitial() {
    // A caption claimed again may still have its previous combo's exit pending: the new
    // combo starts from a clean slate, or the old exit would carry it away mid-jump.
    engine::tweens().cancel(gameObject());
    // A pulse cancelled halfway leaves the caption enlarged.
    transform().setLocalScale(engine::Vector3::one());
    // Setting whole colours also replaces the alpha that the last fade took down to 0.
    const engine::Color neutral = kNeutral.toColor();
    if (engine::Text* main = mainText.get()) {
        main->setColor(neutral);
        if (auto* outline = main->getComponent<engine::Outline>()) outline->effectColor = engine::Color::white();
    }
    if (engine::Text* score = scoreText.get()) score->setColor(neutral);
    if (engine::Image* badge = scoreBadge.get()) badge->setColor(engine::Color::white());
    showScore(false);
    moveAtOnce(posInitial);
}

void comboTextBehaviour::setTagCombo(const std::string& tag) {
    if (engine::Text* main = mainText.get()) main->setText(tag);
}

void comboTextBehaviour::setFinalTextCombo(const std::string& finalText, const std::string& score) {
    if (engine::Text* main = mainText.get()) main->setText(finalText);
    showScore(true);
    if (engine::Text* s = scoreText.get()) s->setText(score);
    // The slide in may still be running; the caption takes its place with the score at once.
    engine::tweens().cancel(gameObject());
    moveAtOnce(posFinalWithScore);
}

void comboTextBehaviour::showText() {
    STweenManager::GetInstance()->tweenMoveTo(&gameObject(), posFinal, kSlideSeconds, 0, STweenManager::ET_SPRING, true);
}

void comboTextBehaviour::scaleUpTexts() {
    // The follow-up is given by name, so it must match the name exposed in the constructor.
    // Growing and shrinking take 0.2 seconds each.
    STweenManager::GetInstance()->tweenScaleTo(&gameObject(), {1.1f, 1.1f, 0}, kPulseSeconds, 0, &gameObject(),
                                               "scaleDownTexts");
}

void comboTextBehaviour::scaleDownTexts() {
    STweenManager::GetInstance()->tweenScaleTo(&gameObject(), {1, 1, 0}, kPulseSeconds, 0);
}

void comboTextBehaviour::moveNextPosition() {
    // The push counts from the present position, so finished pushes add up: y 135 becomes 210,
    // then 285.
    const engine::Vector3 p = transform().localPosition();
    STweenManager::GetInstance()->tweenMoveTo(&gameObject(), {p.x, p.y + kPushUp, 0}, kSlideSeconds, 0,
                                              STweenManager::ET_LINEAR, true);
}

void comboTextBehaviour::setColor(bool isGood) {
    engine::Text* main = mainText.get();
    if (isGood) {
        if (main) main->setColor(kGoodMain.toColor());
        if (engine::Text* score = scoreText.get()) score->setColor(kGoodScore.toColor());
    } else if (main) {
        main->setColor(kBadMain.toColor());
    }
}

void comboTextBehaviour::hideTexts(bool isGood) {
    // A good combo leaves upwards after the full wait, a bad one downwards after half of it: with
    // timeToHide at 2, after 1 second.
    leave(isGood ? kLeaveUp : kLeaveDown, isGood ? timeToHide : timeToHide * 0.5f);
}

void comboTextBehaviour::leaveUnfinished() {
    engine::tweens().cancel(gameObject());
    leave(kLeaveDown, 0);
}

void comboTextBehaviour::leave(float rise, float delay) {
    // The goal is fixed now, not when the delay ends. The fade is shorter than the slide, so a
    // caption leaving upwards is invisible after 0.2 of its 0.5 seconds, about 100 of its 250
    // units along.
    const engine::Vector3 p = transform().localPosition();
    STweenManager::GetInstance()->tweenMoveTo(&gameObject(), {p.x, p.y + rise, 0}, kSlideSeconds, delay,
                                              STweenManager::ET_LINEAR, true);
    engine::tweens().value(
        gameObject(), 1.0f, 0.0f, kFadeSeconds,
        [self = engine::Ref<comboTextBehaviour>(this)](float v) {
            if (comboTextBehaviour* s = self.get()) s->updateFade(v);
        },
        engine::TweenOptions("linear").delay(delay));
}

void comboTextBehaviour::updateFade(float value) {
    engine::GameObject& go = gameObject();
    // Every frame of a fade: walked in place, without a list of each kind.
    go.forEachComponentInChildren<engine::Image>(true, [&](engine::Image* image) { image->setAlpha(value); });
    go.forEachComponentInChildren<engine::Text>(true, [&](engine::Text* text) { text->setAlpha(value); });
    // The outline's effect colour has its own alpha and is faded separately. The value replaces
    // each alpha instead of scaling it, so a half-transparent part would start its fade at full
    // strength.
    go.forEachComponentInChildren<engine::Outline>(true, [&](engine::Outline* outline) { outline->effectColor.a = value; });
}
