#pragma once
// The run's nut tally, shown on the HUD. A float, so that the cart's nut multiplier can be
// fractional; it is read back as a whole number.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "ride/UIGameVariables.h"
#include "ride/ManagerPowerUps.h"

class recollectNuts : public engine::Behaviour {
public:
    float coinsTotal = 0;       // nuts of this run, including those carried over by a continue
    float nutsMultiplier = 1;   // applied to every addition; the cart's incrementNuts
    engine::Ref<UIGameVariables> nutsUI;  // the HUD above this object
    engine::Ref<engine::Text> nutsText;   // a label below this object, used when there is no HUD
    engine::Ref<ManagerPowerUps> managerPowerUp;  // for the magnet sparkle

    recollectNuts();

    void awake() override;

    // Credits `coins` nuts times the multiplier, with the nut sound, the magnet sparkle and one
    // "coins" count per call. Virtual so that a test can stand in for the tally.
    virtual void addCoins(int coins);
    // The nuts carried into this run: no multiplier, no sound, no count.
    void setInitCoins(int coins);
    int getCoins() const { return static_cast<int>(coinsTotal); }
    void setNutsMultiplier(float multiplier) { nutsMultiplier = multiplier; }

private:
    void showTotal();
};
