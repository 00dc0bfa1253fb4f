#pragma once
// Puts the XML text of its element name on the text widget of its object.
#include <string>

#include "engine/scene/Behaviour.h"

class STranslation : public engine::Behaviour {
public:
    std::string m_NameProperty;  // the element name; looked up in lower case

    STranslation();

    void start() override;
    void initTranslate();
    void resetTranslate();
    // Shows the text of another element (this widget's element name stays as it is).
    void setTranslate(const std::string& name);
};
