/*
 * Deals the cards in cardsData one by one as a chain of timed turns, each step starting the next
 * when its tween completes. ShowNextCar starts the chain, FlipPosition swaps the sides at the
 * halfway point, and EndFlip either unlocks the button or sends a nut card back through
 * UnflipPosition and EndUnflip. A tap then moves currentCardIndex on and restarts the chain. The
 * list must be filled before the object is enabled, because that is when dealing begins.
 */
#include "screens/CardManager.h"

#include <cmath>

#include "engine/anim/TweenSystem.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "services/SSoundManager.h"
#include "services/UIKit.h"

CardManager::CardManager() {
    expose("TapOverCar", &CardManager::TapOverCar);
    expose("ShowNextCar", &CardManager::ShowNextCar);
}

void CardManager::onEnable() {
    currentCardIndex = 0;
    // Escape passes on to the screen beneath, which keeps the player here until the cards
    // are taken.
    focusLayer_ = UIKit::openPopup(gameObject(), nullptr, CardButton ? &CardButton->gameObject() : nullptr);
    if (!cardsData.empty()) ShowNextCar();
}

// Zero means no layer is open, so a second disable closes nothing.
void CardManager::onDisable() {
    if (focusLayer_) UIKit::closePopup(focusLayer_);
    focusLayer_ = 0;
}

bool CardManager::faceShown() const { return Face && Face->activeSelf(); }

bool CardManager::cardUsable() const { return CardButton && CardButton->interactable(); }

// At 60 degrees the width is half the height, at 90 it is nothing, and at 180 it is full again;
// the absolute value keeps the face from being mirrored. The width is taken from the height, so
// the turn stays in proportion while the card is still growing.
void CardManager::setAngle(float angle) {
    angle_ = angle;
    if (!CardButton) return;
    // Seen from the front, a card turned by a about the vertical axis is cos(a) as wide.
    engine::Transform& t = CardButton->transform();
    const engine::Vector3 s = t.localScale();
    t.setLocalScale({std::abs(std::cos(angle * 3.14159265f / 180.0f)) * std::abs(s.y), s.y, s.z});
}

// Turns from the current angle and calls the given step at the end. Time scale is ignored, so
// cards move even when the game's time is stopped.
void CardManager::turnTo(float angle, float duration, float delay, void (CardManager::*then)()) {
    engine::TweenSystem::of(engine::World::current())
        .value(gameObject(), angle_, angle, duration, [this](float a) { setAngle(a); },
               engine::TweenOptions("linear").delay(delay).ignoreTimeScale().onComplete([this, then] { (this->*then)(); }));
}

void CardManager::ShowNextCar() {
    if (currentCardIndex < 0 || currentCardIndex >= static_cast<int>(cardsData.size())) return;
    const cardData& card = cardsData[static_cast<std::size_t>(currentCardIndex)];
    auto& tweens = engine::TweenSystem::of(engine::World::current());
    // Drops turns left over from an earlier card, whose completion would otherwise run a step on
    // this one.
    tweens.cancel(gameObject());
    angle_ = 0;
    if (auto* i = BackImage.get()) i->setSprite(BackSprite);
    if (auto* i = FaceImage.get()) i->setSprite(card.Face);
    for (auto* t : {piecesLeft.get(), piecesRight.get()})
        if (t) t->setText(engine::formatInt(card.pieces));
    if (auto* t = cardTitle.get()) t->setText(card.title.empty() ? std::string() : Translation::GetInstance()->getString(card.title));
    if (auto* b = Back.get()) b->setActive(true);
    if (auto* f = Face.get()) f->setActive(false);
    engine::Button* button = CardButton.get();
    if (!button) return;
    button->gameObject().setActive(true);
    // Locked until the turning is over; EndFlip or EndUnflip unlocks it.
    button->setInteractable(false);
    if (auto* events = engine::EventSystem::current()) events->setSelected(&button->gameObject());
    button->transform().setLocalScale({0, 0, 1});
    tweens.scaleTo(button->gameObject(), {1, 1, 1}, kGrowSeconds, engine::TweenOptions("easeOutBack").ignoreTimeScale());
    // The turn starts after 0.25 s and is edge-on at 0.5 s; the second half ends at 0.75 s, before
    // the growth of 1 s is done.
    turnTo(90, kTurnSeconds, kTurnSeconds, &CardManager::FlipPosition);
    SSoundManager::GetInstance()->playSoundFX(TS_CARD_FLIP);
}

// Runs at 90 degrees, where the card has no width, so the swap of sides is not seen.
void CardManager::FlipPosition() {
    if (auto* b = Back.get()) b->setActive(false);
    if (auto* f = Face.get()) f->setActive(true);
    turnTo(180, kTurnSeconds, 0, &CardManager::EndFlip);
}

void CardManager::EndFlip() {
    const bool toNuts = currentCardIndex < static_cast<int>(cardsData.size()) &&
                        cardsData[static_cast<std::size_t>(currentCardIndex)].ToNuts;
    if (!toNuts) {
        if (auto* b = CardButton.get()) b->setInteractable(true);
        return;
    }
    // A piece of a cart already complete: the card turns back to show the nuts it pays.
    if (auto* i = BackImage.get()) i->setSprite(NutSprite);
    // The face stays up for a second before the card turns back from 180 to 90 degrees.
    turnTo(90, kTurnSeconds, 1, &CardManager::UnflipPosition);
}

void CardManager::UnflipPosition() {
    SSoundManager::GetInstance()->playSoundFX(TS_CARD_FLIP2);
    if (auto* b = Back.get()) b->setActive(true);
    if (auto* f = Face.get()) f->setActive(false);
    turnTo(0, kTurnSeconds, 0, &CardManager::EndUnflip);
}

void CardManager::EndUnflip() {
    if (auto* b = CardButton.get()) b->setInteractable(true);
}

// Reports the index before moving on: three cards give 0, 1 and 2, and then 3 < 3 fails and the
// viewer switches itself off.
void CardManager::TapOverCar() {
    if (!cardUsable()) return;
    onCardTapped.invoke(currentCardIndex);
    if (auto* b = CardButton.get()) b->gameObject().setActive(false);
    ++currentCardIndex;
    if (currentCardIndex < static_cast<int>(cardsData.size()))
        ShowNextCar();
    else
        gameObject().setActive(false);
}
