#include "services/VideoIntermission.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "services/LocalAdSdk.h"

namespace {
// The card's texts: object path under the card -> string id.
constexpr std::pair<const char*, const char*> kTexts[] = {
    {"Card/Title", "Shop_VideoTitle"},
    {"Card/Note", "Shop_VideoNote"},
    {"Card/Skip/Label", "Shop_VideoSkip"},
};
}  // namespace

VideoIntermission::VideoIntermission() { expose("skip", &VideoIntermission::skip); }

VideoIntermission& VideoIntermission::open(float seconds) {
    engine::World& world = engine::World::current();
    engine::GameObject* root = engine::loadLayoutResource(world, kLayout);
    if (!root) root = &world.createObject(kObjectName);  // no card to show: the wait still runs
    root->setName(kObjectName);
    world.dontDestroyOnLoad(*root);
    auto& card = root->addComponent<VideoIntermission>();
    card.seconds = card.remaining = std::max(seconds, 0.0f);
    if (engine::Transform* t = root->transform().find("Card/Countdown"))
        card.countdown = t->gameObject().getComponent<engine::Text>();
    if (engine::Transform* t = root->transform().find("Card/Skip")) card.skipButton = &t->gameObject();
    const Translation* tr = Translation::GetInstance();
    for (const auto& [path, id] : kTexts)
        if (engine::Transform* t = root->transform().find(path))
            if (auto* text = t->gameObject().getComponent<engine::Text>()) tr->getString(*text, id);
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        card.previousFocus = events->selected();
        if (card.skipButton) events->setSelected(card.skipButton.get());
    }
    card.refresh();
    return card;
}

void VideoIntermission::start() { refresh(); }

int VideoIntermission::shownSeconds() const { return static_cast<int>(std::ceil(std::max(remaining, 0.0f))); }

void VideoIntermission::refresh() {
    if (auto* text = countdown.get()) text->setText(engine::formatInt(shownSeconds()));
}

void VideoIntermission::close() {
    finished_ = closing_ = true;
    for (auto* canvas : gameObject().getComponentsInChildren<engine::Canvas>(true)) canvas->setEnabled(false);
}

void VideoIntermission::update() {
    if (closing_) {
        engine::World::current().destroy(gameObject());
        return;
    }
    if (finished_) return;
    if (engine::Input::getKeyDown(engine::KeyCode::Escape)) {
        skip();
        return;
    }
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
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        if (previousFocus) events->setSelected(previousFocus.get());
        else if (events->selected() == skipButton.get()) events->setSelected(nullptr);
    }
    // The service ends the card (and this component with it) and tells the listeners.
    LocalAdSdk::of().finishVideo(watched);
}
