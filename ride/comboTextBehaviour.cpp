#include "ride/comboTextBehaviour.h"

// Not built yet: the layout, the tweens, the colours and the fade come with the caption
// display. Until then the captions accept every request and show nothing.
void comboTextBehaviour::initialize(engine::Vector2 /*size*/) {}
void comboTextBehaviour::positionInitial() {}
void comboTextBehaviour::setTagCombo(const std::string& /*tag*/) {}
void comboTextBehaviour::setFinalTextCombo(const std::string& /*finalText*/, const std::string& /*score*/) {}
void comboTextBehaviour::showText() {}
void comboTextBehaviour::scaleUpTexts() {}
void comboTextBehaviour::moveNextPosition() {}
void comboTextBehaviour::setColor(bool /*isGood*/) {}
void comboTextBehaviour::hideTexts(bool /*isGood*/) {}
