#pragma once
// Puts the translation of its string id on the text widget of its object, before the first
// frame and again whenever the language changes.
#include <string>

#include "engine/scene/Behaviour.h"

class TrText : public engine::Behaviour {
public:
    std::string groupId;   // informative: the group the id belongs to
    std::string stringId;  // looked up in lower case

    TrText();

    void start() override;
    void resetTranslate();
};
