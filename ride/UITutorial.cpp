/*
 * Carries a hint card through sliding in, readable, sliding out and gone. Open fills the card,
 * stops the time scale and starts the slide in; update counts real time and turns a fresh press
 * into Close, whose slide out ends in continueGame, which releases what Open held. These steps
 * share the showing_ and closing_ flags, one tween id and one focus layer, so a new slide has to
 * cancel the one before it.
 */
#include "ride/UITutorial.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "progress/RunTally.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "ride/BulletTime.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "services/UIKit.h"

UITutorial::UITutorial() {
    expose("Close", &UITutorial::Close);
    expose("continueGame", &UITutorial::continueGame);
}

// The switch has no default, so a compiler that warns about enums can point at a flag added
// without a name. A value outside the enum ends in UNKNOWN.
const char* UITutorial::flagName(TutorialData::TutorialFlag flag) {
    switch (flag) {
        case TutorialData::SALTO: return "SALTO";
        case TutorialData::COLISION: return "COLISION";
        case TutorialData::CHARCO: return "CHARCO";
        case TutorialData::GIRO: return "GIRO";
        case TutorialData::ESCAPA: return "ESCAPA";
        case TutorialData::TRUCOS: return "TRUCOS";
        case TutorialData::GRINDEA: return "GRINDEA";
        case TutorialData::CUEVAS: return "CUEVAS";
        case TutorialData::MEJORAS: return "MEJORAS";
        case TutorialData::PERSONAJE: return "PERSONAJE";
        case TutorialData::LLAVE: return "LLAVE";
        case TutorialData::COFRES: return "COFRES";
        case TutorialData::DESBLOQUEA: return "DESBLOQUEA";
        case TutorialData::CARRO: return "CARRO";
    }
    return "UNKNOWN";
}

void UITutorial::awake() { engine::World::current().registerInstance(*this); }

void UITutorial::start() {
    if (engine::GameObject* s = shadow.get()) s->setActive(false);
    if (!tutorialElement) tutorialElement = getComponent<engine::RectTransform>();
    float screenHeight = 1080;
    if (engine::Canvas* canvas = engine::Canvas::rootOf(gameObject())) screenHeight = canvas->size().y;
    const float cardHeight = tutorialElement ? tutorialElement->sizeDelta.y : 0;
    // The hidden place is half the screen, a margin of 20 and the card's height below the shown
    // one: a screen 1080 high and a card 400 high give -540 - 20 - 400 = -960. The half is taken
    // in whole numbers, so 1081 gives 540 too.
    fromPosition = {0, -static_cast<float>(static_cast<int>(screenHeight) / 2) - 20 - cardHeight};
    targetPosition = {0, 0};
    // A hint opened before this first frame is already on its way in.
    if (showing_) return;
    MoveGuiElement(fromPosition.x, fromPosition.y);
    // Out of sight until a hint opens: a hidden card costs the layout nothing.
    gameObject().setActive(false);
}

MovementCar* UITutorial::findCar() {
    // Only a car that was found is kept; after a miss the next call searches again, and callers
    // must accept null.
    if (!car)
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) car = player->getComponent<MovementCar>();
    return car.get();
}

void UITutorial::MoveGuiElement(float x, float y) {
    if (engine::RectTransform* rect = tutorialElement.get()) rect->anchoredPosition = {x, y};
}

void UITutorial::Open(TutorialData::TutorialFlag tuto) {
    // Leaves before anything is frozen, since no card would be there to undo it.
    if (TestingMode) return;
    engine::log::info(std::string("Open ") + flagName(tuto));
    gameObject().setActive(true);
    if (!tutoData) tutoData = TutorialData::Load();
    if (const TutorialData::TutorialStep* step = tutoData ? tutoData->find(tuto) : nullptr) {
        Translation* tr = Translation::GetInstance();
        if (!step->UpperText.empty())
            if (engine::Text* t = UpperText.get()) t->setText(tr->getString(step->UpperText));
        if (engine::Image* picture = MiddleImage.get()) picture->setSprite(step->Image);
        if (!step->BottomText.empty())
            if (engine::Text* t = BottomText.get()) t->setText(tr->getString(step->BottomText));
    }
    // With the scale at 0 the slides must ignore it, or the card would never arrive.
    engine::Time::setTimeScale(0);
    if (MovementCamera* camera = cameraMain.get()) camera->cameraUpdate(false);
    // Slow motion sets the time scale again every frame; it waits while the card is up.
    if (BulletTime* slow = bulletTime.get()) slow->pauseGame(true);
    if (MovementCar* cart = findCar()) cart->pauseSoundCar();
    if (engine::GameObject* s = shadow.get()) s->setActive(true);
    showing_ = true;
    closing_ = false;
    shownFor_ = 0;
    RunTally::of(engine::World::current()).tutorialCards += 1;
    // Keys and pads: the card takes them while it is up (Escape closes it too).
    if (!layer_) {
        // The callback can outlive the panel, so it goes through a Ref and checks it. It also
        // waits for isReadable, as the presses in update do.
        engine::Ref<UITutorial> card(this);
        layer_ = UIKit::openPopup(gameObject(), [card] {
            if (UITutorial* c = card.get(); c && c->isReadable()) c->Close();
        });
    }
    // Opening during a slide out takes the card over: left running, the old slide would pull it
    // down again and end in continueGame.
    engine::tweens().cancel(slide_);
    engine::Ref<UITutorial> self(this);
    slide_ = engine::tweens().value(
        gameObject(), fromPosition, targetPosition, kSlideSeconds,
        [self](engine::Vector2 p) {
            if (UITutorial* s = self.get()) s->MoveGuiElement(p.x, p.y);
        },
        engine::TweenOptions("easeOutQuad").ignoreTimeScale());
}

void UITutorial::Close() {
    // A second close would start the slide again from the shown position.
    if (!showing_ || closing_) return;
    engine::log::info("Close");
    closing_ = true;
    engine::tweens().cancel(slide_);
    engine::Ref<UITutorial> self(this);
    // The game stays frozen during this slide, because continueGame runs only on its completion.
    slide_ = engine::tweens().value(
        gameObject(), targetPosition, fromPosition, kSlideSeconds,
        [self](engine::Vector2 p) {
            if (UITutorial* s = self.get()) s->MoveGuiElement(p.x, p.y);
        },
        engine::TweenOptions("easeInQuad").ignoreTimeScale().onComplete([self] {
            if (UITutorial* s = self.get()) s->continueGame();
        }));
}

void UITutorial::continueGame() {
    if (layer_) UIKit::closePopup(layer_);
    layer_ = 0;
    SSaveLoad::save();
    showing_ = false;
    closing_ = false;
    // The scale returns to 1, not to its value before Open; slow motion sets its own again once it
    // is released below.
    engine::Time::setTimeScale(1);
    if (MovementCamera* camera = cameraMain.get()) camera->cameraUpdate(true);
    if (BulletTime* slow = bulletTime.get()) slow->pauseGame(false);
    if (MovementCar* cart = findCar()) cart->playSoundCar();
    if (engine::GameObject* s = shadow.get()) s->setActive(false);
    gameObject().setActive(false);
}

bool UITutorial::closePressed() const {
    using engine::Input;
    using engine::KeyCode;
    if (Input::getKeyDown(KeyCode::Return) || Input::getKeyDown(KeyCode::KeypadEnter) ||
        Input::getKeyDown(KeyCode::Space))
        return true;
    // Only a touch that begins in this frame counts, so a finger held down since before the card
    // does not close it.
    for (const engine::Touch& touch : Input::touches())
        if (touch.phase == engine::TouchPhase::Began) return true;
    return false;
}

void UITutorial::update() {
    if (!showing_) return;
    // The pause screen over the card takes the presses meant for its buttons.
    if (UIGameAnimatorCtr* overlay = UIGameAnimatorCtr::instance(); overlay && overlay->isPaused()) return;
    // Scaled time stands still here, so the count needs the unscaled delta. Frames under the pause
    // screen are not counted: a card paused after 0.3 seconds needs another 0.2 before it takes a
    // press.
    shownFor_ += engine::Time::unscaledDeltaTime();
    // A press made before the card had slid in (tapping through mud, say) is not read as a
    // close: the card would be gone before anyone could read it.
    if (isReadable() && closePressed()) Close();
}
