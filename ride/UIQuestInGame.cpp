/*
 * Plays the quest-completed banner as a chain in which each step starts the next when its tween
 * ends. openInGameQuest() slides it in for half a second, checkInGameQuest() runs the tick for
 * two, and closeInGameQuest() slides it out for another half and deactivates it, about three
 * seconds in all. The callbacks hold references that empty if the banner is destroyed midway.
 */
#include "ride/UIQuestInGame.h"

#include <algorithm>

#include "engine/anim/TweenSystem.h"
#include "engine/scene/GameObject.h"
#include "ride/UIBannerSlide.h"

namespace {
constexpr float kTickSeconds = 2;
constexpr float kTickTo = 152;  // the tick's last frame is reached early and then held
}  // namespace

UIQuestInGame::UIQuestInGame() {
    expose("openInGameQuest", &UIQuestInGame::openInGameQuest);
    expose("checkInGameQuest", &UIQuestInGame::checkInGameQuest);
    expose("closeInGameQuest", &UIQuestInGame::closeInGameQuest);
}

void UIQuestInGame::start() {
    questElement = getComponent<engine::RectTransform>();
    fromPosition = {0, -100};
    targetPosition = {0, 20};
    // Out of sight until it is opened: a hidden banner costs the display's layout nothing.
    if (engine::RectTransform* r = questElement.get()) r->anchoredPosition = fromPosition;
    gameObject().setActive(false);
}

// Clamps the frame to the sprites actually loaded, so a shorter list holds its last sprite instead
// of reading past its end.
void UIQuestInGame::showFrame(int frame) {
    engine::Image* image = CheckImg.get();
    if (!image || checkAnimation.empty()) return;
    const int last = static_cast<int>(checkAnimation.size()) - 1;
    image->setSprite(checkAnimation[static_cast<std::size_t>(std::clamp(frame, 0, last))]);
}

void UIQuestInGame::openInGameQuest() {
    // Activated first, because start() and the end of the last run both leave the object inactive.
    gameObject().setActive(true);
    if (!questElement) questElement = getComponent<engine::RectTransform>();
    showFrame(0);
    engine::Ref<UIQuestInGame> self(this);
    banner::slide(questElement.get(), fromPosition, targetPosition, 0, [self] {
        if (UIQuestInGame* s = self.get()) s->checkInGameQuest();
    });
}

void UIQuestInGame::checkInGameQuest() {
    engine::Ref<UIQuestInGame> self(this);
    engine::tweens().value(
        gameObject(), 0.0f, kTickTo, kTickSeconds,
        [self](float v) {
            // The value climbs by 76 a second, so after half a second it asks for frame 38. Past
            // kTickFrames - 1 the last frame is held until the two seconds are over.
            if (UIQuestInGame* s = self.get()) s->showFrame(std::min(static_cast<int>(v), kTickFrames - 1));
        },
        engine::TweenOptions("linear").ignoreTimeScale().onComplete([self] {
            if (UIQuestInGame* s = self.get()) s->closeInGameQuest();
        }));
}

void UIQuestInGame::closeInGameQuest() {
    engine::Ref<UIQuestInGame> self(this);
    banner::slide(questElement.get(), targetPosition, fromPosition, 0, [self] {
        // Hidden only after the slide has ended; doing it earlier would cut the movement short.
        if (UIQuestInGame* s = self.get()) s->gameObject().setActive(false);
    });
}
