/*
 * Reads what each text under the root holds as a string id and overwrites it when the table
 * returns something non-empty and different.
 */
#include "screens/ScreenTexts.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"

void translateTexts(engine::GameObject& root) {
    const Translation* tr = Translation::GetInstance();
    for (engine::Text* text : root.getComponentsInChildren<engine::Text>(true)) {
        const std::string& id = text->text();
        if (id.empty()) continue;
        std::string shown = tr->getString(id);
        if (!shown.empty() && shown != id) text->setText(std::move(shown));
    }
}
