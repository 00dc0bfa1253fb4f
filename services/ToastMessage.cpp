/*
 * Puts a text on a panel for a number of seconds. show() fills the label and sets remaining,
 * update() wears that down by unscaled frame time, and the frame that brings it to zero or below
 * hides the panel. ensure() either finds the world's instance or builds and registers one.
 */
#include "services/ToastMessage.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "services/UIKit.h"

ToastMessage* ToastMessage::ensure() {
    engine::World& world = engine::World::current();
    if (auto* existing = world.instance<ToastMessage>()) return existing;
    engine::GameObject* root = UIKit::loadLayout(world, kLayout);
    if (!root) return nullptr;
    world.dontDestroyOnLoad(*root);
    ToastMessage* made = nullptr;
    world.build([&] {
        made = &root->addComponent<ToastMessage>();
        if (engine::Transform* p = root->transform().find("Panel")) made->panel = &p->gameObject();
        if (engine::Transform* t = root->transform().find("Panel/Text"))
            made->label = t->gameObject().getComponent<engine::Text>();
        // Only the panel is switched off; this component sits on the root above it.
        if (made->panel) made->panel->setActive(false);
    });
    world.registerInstance(*made);
    return made;
}

const std::string& ToastMessage::text() const {
    static const std::string none;
    return label ? label->text() : none;
}

void ToastMessage::show(const std::string& text, float seconds) {
    if (auto* l = label.get()) l->setText(text);
    if (auto* p = panel.get()) p->setActive(true);
    // Set, not added: show() with 2 seconds while 3 are left leaves 2.
    remaining = seconds;
}

void ToastMessage::update() {
    if (remaining <= 0) return;
    remaining -= engine::Time::unscaledDeltaTime();
    if (remaining <= 0)
        if (auto* p = panel.get()) p->setActive(false);
}
