#pragma once
// The first-time hint panel: a card with an upper text, a picture and a lower text that
// slides up from below the screen, freezes the game while it is shown and slides away when
// the player closes it (a tap, Enter, Space or the controller's A). Closing saves the record,
// which keeps the flag the caller set, so each hint is shown once.
//
// The card moves on real time; the game stays frozen until the card is gone.
#include "engine/anim/TweenSystem.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/TutorialData.h"
#include "ride/BulletTime.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"

class UITutorial : public engine::Behaviour {
public:
    static constexpr float kSlideSeconds = 0.5f;

    bool TestingMode = false;                    // when set, Open does nothing
    engine::Ref<MovementCamera> cameraMain;      // the play camera; absent outside the play scene
    engine::Ref<MovementCar> car;                // found on first use: the object tagged "Player"
    engine::Ref<BulletTime> bulletTime;          // slow motion, held while the card is up
    const TutorialData* tutoData = nullptr;      // the tutorial table; loaded on first use when unset
    engine::Ref<engine::Text> UpperText;
    engine::Ref<engine::Text> BottomText;
    engine::Ref<engine::Image> MiddleImage;
    engine::Ref<engine::GameObject> shadow;      // darkens the screen behind the card
    engine::Ref<engine::RectTransform> tutorialElement;  // the card's own rectangle
    engine::Vector2 fromPosition;                // below the bottom of the screen
    engine::Vector2 targetPosition;              // shown

    // The panel of the current scene, or nullptr.
    static UITutorial* instance() {
        return engine::World::hasCurrent() ? engine::World::current().instance<UITutorial>() : nullptr;
    }

    UITutorial();

    void awake() override;
    void start() override;
    void update() override;

    // Shows the hint of that step.
    void Open(TutorialData::TutorialFlag tuto);
    // Slides the card away; the game resumes when it is gone.
    void Close();
    void continueGame();
    void MoveGuiElement(float x, float y);

    // A card is up (or on its way in or out): the game is frozen for it.
    bool isShowing() const { return showing_; }
    // The card has finished sliding in and takes a close.
    bool isReadable() const { return showing_ && !closing_ && shownFor_ >= kSlideSeconds; }
    // Real seconds the card has been readable (0 before).
    float readableFor() const { return isReadable() ? shownFor_ - kSlideSeconds : 0; }
    // The name of a flag, as the log writes it ("PERSONAJE").
    static const char* flagName(TutorialData::TutorialFlag flag);

private:
    MovementCar* findCar();
    bool closePressed() const;

    bool showing_ = false;
    bool closing_ = false;
    float shownFor_ = 0;  // real seconds since the last Open
    engine::TweenId slide_ = 0;
    std::uint64_t layer_ = 0;  // the card's focus layer while it is up
};
