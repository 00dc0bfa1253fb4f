/*
 * Gives a text widget its wording when the behaviour starts and again on request. Start, init and
 * reset all end in setTranslate, which lower-cases the key and leaves the lookup and the widget's
 * update to SUtils.
 */
#include "services/STranslation.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/SUtils.h"

STranslation::STranslation() {
    // Exposed under these names so that they can be called by operation name.
    expose("initTranslate", &STranslation::initTranslate);
    expose("resetTranslate", &STranslation::resetTranslate);
    expose("setTranslate", &STranslation::setTranslate);
}

void STranslation::start() { initTranslate(); }

void STranslation::initTranslate() { setTranslate(m_NameProperty); }

void STranslation::resetTranslate() { setTranslate(m_NameProperty); }

void STranslation::setTranslate(const std::string& name) {
    auto* text = getComponent<engine::Text>();
    if (!text) {
        engine::log::error("STranslation: {} has no text to translate", this->name());
        return;
    }
    SUtils::GetInstance()->getStringFromXml(*text, engine::toLowerInvariant(name));
}
