/*
 * Puts the hint card's logic on objects that a layout has already made. buildHintCard loads the
 * card's own layout, finds its "Tutorial" node and passes it to wireHintCard, which can also be
 * called directly for a node in another layout. Both return nullptr when there is no card, so a
 * caller has to check the result.
 */
#include "scenes/HintCard.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ride/UITutorial.h"
#include "scenes/LayoutParts.h"
#include "services/UIKit.h"

namespace {
constexpr const char* kLayout = "ui/layouts/hint_card";
}  // namespace

UITutorial* wireHintCard(engine::GameObject& node, const char* screen) {
    const LayoutParts at(node, screen);
    engine::GameObject* cardObject = at.part("TutorialCard");
    // Only a missing card object ends the wiring. A missing text, picture or shadow costs its
    // error line and leaves that field null, and the card is still returned.
    if (!cardObject) return nullptr;
    auto& card = cardObject->addComponent<UITutorial>();
    card.UpperText = at.partOf<engine::Text>("TutorialCard/UpperText");
    card.BottomText = at.partOf<engine::Text>("TutorialCard/BottomText");
    card.MiddleImage = at.partOf<engine::Image>("TutorialCard/Picture");
    card.shadow = at.part("TutorialShadow");
    card.tutorialElement = cardObject->getComponent<engine::RectTransform>();
    return &card;
}

UITutorial* buildHintCard(engine::World& world, const char* screen) {
    engine::GameObject* root = UIKit::loadLayout(world, kLayout);
    if (!root) {
        engine::log::error("{}: no hint card layout at {}; its hints are not shown", screen, kLayout);
        return nullptr;
    }
    engine::Transform* node = root->transform().find("Tutorial");
    if (!node) {
        engine::log::error("{}: the hint card layout has no Tutorial", screen);
        return nullptr;
    }
    UITutorial* card = nullptr;
    // The lambda fills a local by reference, and that local is returned right after, so this
    // relies on build running it before it comes back.
    world.build([&] { card = wireHintCard(node->gameObject(), screen); });
    return card;
}
