#pragma once
// One on-screen combo caption. Only the operations the combo manager drives exist so far;
// they are virtual so that a test can watch what the manager asks of its captions.
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

class comboTextBehaviour : public engine::Behaviour {
public:
    virtual void initialize(engine::Vector2 size);
    virtual void positionInitial();
    virtual void setTagCombo(const std::string& tag);
    virtual void setFinalTextCombo(const std::string& finalText, const std::string& score);
    virtual void showText();
    virtual void scaleUpTexts();
    virtual void moveNextPosition();
    virtual void setColor(bool isGood);
    virtual void hideTexts(bool isGood);
};
