#include "services/VideoIntermission.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "services/LocalAdSdk.h"
#include "services/UIKit.h"

VideoIntermission::VideoIntermission() { expose("skip", &VideoIntermission::skip); }

VideoIntermission& VideoIntermission::open(float seconds) {
    engine::World& world = engine::World::current();
    engine::GameObject* root = UIKit::loadLayout(world, kLayout);
    if (!root) root = &world.createObject(kObjectName);  // no card to show: the wait still runs
    root->setName(kObjectName);
    world.dontDestroyOnLoad(*root);
    auto& card = root->addComponent<VideoIntermission>();
    card.seconds = card.remaining = std::max(seconds, 0.0f);
    if (engine::Transform* t = root->transform().find("Card/Countdown"))
        card.countdown = t->gameObject().getComponent<engine::Text>();
    if (engine::Transform* t = root->transform().find("Card/Skip")) card.skipButton = &t->gameObject();
    // A popup of its own: the keys work the card and not the screen beneath. Escape and B skip
    // it; the skip button takes pointer and touch only (the layout keeps it out of focus
    // navigation), so a player pressing Enter or A on from the screen beneath does not throw
    // the reward away.
    engine::Ref<VideoIntermission> self(&card);
    card.popup_ = UIKit::openPopup(*root, [self] {
        if (self) self->skip();
    });
    if (engine::EventSystem* events = engine::EventSystem::current()) events->setSelected(nullptr);
    card.refresh();
    return card;
}

void VideoIntermission::start() { refresh(); }

int VideoIntermission::shownSeconds() const { return static_cast<int>(std::ceil(std::max(remaining, 0.0f))); }

void VideoIntermission::refresh() {
    if (auto* text = countdown.get()) text->setText(engine::formatInt(shownSeconds()));
}

void VideoIntermission::close() {
    if (!finished_) UIKit::closePopup(popup_);
    finished_ = closing_ = true;
    for (auto* canvas : gameObject().getComponentsInChildren<engine::Canvas>(true)) canvas->setEnabled(false);
}

void VideoIntermission::update() {
    if (closing_) {
        engine::World::current().destroy(gameObject());
        return;
    }
    if (finished_) return;
    // Real time: the video plays on while the game beneath it is frozen.
    remaining -= engine::Time::unscaledDeltaTime();
    refresh();
    if (remaining <= 0) finish(true);
}

void VideoIntermission::skip() {
    if (!finished_) finish(false);
}

void VideoIntermission::finish(bool watched) {
    finished_ = true;
    engine::log::info("Video: {}", watched ? "watched to the end" : "skipped");
    UIKit::closePopup(popup_);  // the focus goes back where it was
    // The service ends the card (and this component with it) and tells the listeners.
    LocalAdSdk::of().finishVideo(watched);
}
