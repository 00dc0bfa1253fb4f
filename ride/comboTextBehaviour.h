#pragma once
// One on-screen combo caption: the running trick caption of a jump (later the combo's name)
// and, on a good landing, its points on a badge. The combo manager drives every step; the
// operations are virtual so that a test can watch what the manager asks of its captions.
//
// The caption's own object carries the main text (right-aligned, with an outline) and moves
// by its local position inside the captions' area. The points sit to the right of the main
// text on a badge: the badge image is drawn behind the score text, so the text is the
// badge's child (a child draws over its parent) and the pair shows and hides together.
#include <string>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class comboTextBehaviour : public engine::Behaviour {
public:
    static constexpr engine::Color32 kNeutral{55, 146, 203, 255};
    static constexpr engine::Color32 kGoodMain{65, 116, 42, 255};
    static constexpr engine::Color32 kGoodScore{255, 192, 0, 255};
    static constexpr engine::Color32 kBadMain{210, 2, 26, 255};

    engine::Ref<engine::Text> mainText;   // set in the scene; carries an outline
    engine::Ref<engine::Text> scoreText;  // set in the scene
    engine::Ref<engine::Image> scoreBadge;  // behind the score text; holds it as a child
    float timeToHide = 2;                 // seconds a finished caption stays before it leaves
    engine::Vector3 posInitial;           // off to the side, where a new combo starts
    engine::Vector3 posFinal;             // while the jump lasts
    engine::Vector3 posFinalWithScore;    // once the points are shown

    comboTextBehaviour();

    virtual void initialize(engine::Vector2 size);
    virtual void positionInitial();
    virtual void setTagCombo(const std::string& tag);
    virtual void setFinalTextCombo(const std::string& finalText, const std::string& score);
    virtual void showText();
    virtual void scaleUpTexts();
    void scaleDownTexts();
    virtual void moveNextPosition();
    virtual void setColor(bool isGood);
    virtual void hideTexts(bool isGood);
    // Leaves at once, down and fading, for a caption whose jump ended without a verdict.
    virtual void leaveUnfinished();
    // Every image, text and outline under the caption takes `value` as its alpha.
    void updateFade(float value);

private:
    void showScore(bool on);
    void moveAtOnce(engine::Vector3 local);
    // Slides up (or down, negative) by `rise` and fades, after `delay` seconds.
    void leave(float rise, float delay);
};
