/*
 * Passes the text widget of its own object to Translation together with the lower-cased string id,
 * both at start and when Translation's `resetLanguage` reaches it.
 */
#include "progress/TrText.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"

TrText::TrText() { expose("resetTranslate", &TrText::resetTranslate); }

void TrText::start() { resetTranslate(); }

void TrText::resetTranslate() {
    auto* text = getComponent<engine::Text>();
    if (!text) {
        engine::log::error("TrText: {} has no text to translate", name());
        return;
    }
    // The table compares ids exactly, so an id meant for this component must be stored in lower
    // case.
    Translation::GetInstance()->getString(*text, engine::toLowerInvariant(stringId));
}
