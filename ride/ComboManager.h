#pragma once
// Collects the tricks of each jump, keeps the running caption on screen and, on a good
// landing, names the combo from the combo table and pays its points as nuts.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/ComboEnum.h"
#include "ride/CombosData.h"
#include "ride/comboTextBehaviour.h"
#include "ride/DataGame.h"
#include "ride/recollectNuts.h"

class ComboManager : public engine::Behaviour {
public:
    std::array<engine::Ref<comboTextBehaviour>, 2> combosName;  // the two captions, used in turn
    std::shared_ptr<CombosData> data;                           // the combo table
    engine::Ref<recollectNuts> nuts;                            // found when the manager awakes
    std::vector<ComboEnum> comboPlayingList;                    // the tricks of this jump, in order
    std::vector<DataGame::powerUpType> powerUpPlayingList;      // the power-up recorded at take-off
    bool isComboChange = false;
    int currentTextShowing = -1;  // caption of the current combo; -1 before the first
    int oldTextShowing = -1;      // caption of the previous combo
    std::string currentTagCombo;  // translated tags joined by " + "
    ComboEnum currentDirection = ComboEnum::CE_JUMP;
    ComboEnum currentPose = ComboEnum::NONE;
    int currentDegrees = 0;
    bool isShowingText = false;       // the current caption has slid in
    bool isFirstTextShowing = false;  // the previous combo is finished and still on screen
    float pointsMultiplier = 1;
    bool isInitialize = false;  // the current combo has claimed its caption
    int numberCharacters = 1;   // riders in the cart: selects the points column
    std::vector<DataGame::PowerUpBase> powerUps;  // the active power-ups read at take-off

    static constexpr float kCaptionWidth = 512;
    static constexpr float kCaptionHeight = 715;

    // The instance of the current scene, or nullptr (never created on demand).
    static ComboManager* instance();
    static ComboManager* GetInstance() { return instance(); }

    void awake() override;

    // One trick event: a take-off, a pose, or a good or bad landing.
    void setCombo(ComboEnum combo);
    // The air turn accumulated so far, in whole degrees.
    void setDegrees(int degrees);
    void setPointsMultiplier(float multiplier) { pointsMultiplier = multiplier; }
    void setNumberCharacters(int count) { numberCharacters = count; }

private:
    bool hasComboContent() const;
    void addComboToList(ComboEnum combo);
    void addPowerUpTag();
    void addComboTag(ComboEnum tag);
    void appendTag(const std::string& key);
    void addTurnToList();
    void printComboText();
    void checkInitializeCombo();
    void showTexts();
    void goodCombo();
    void badCombo();
    void comboFinal();
    int getIndexPose() const;
    comboTextBehaviour* caption(int index);
    std::string translate(const std::string& key) const;

    bool reportedMissingCaption_ = false;
};
