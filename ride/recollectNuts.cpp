/*
 * Keeps the running nut total and writes it out again after every addition. awake fills in the HUD
 * and label references that the scene left empty; addCoins and setInitCoins then add to coinsTotal
 * and finish in showTotal, which prefers the HUD and falls back to the label.
 */
#include "ride/recollectNuts.h"

#include <string>

#include "progress/Achieve.h"
#include "ride/ManagerPowerUps.h"
#include "services/SSoundManager.h"

recollectNuts::recollectNuts() {
    expose("addCoins", &recollectNuts::addCoins);
    expose("setInitCoins", &recollectNuts::setInitCoins);
    expose("setNutsMultiplier", &recollectNuts::setNutsMultiplier);
}

void recollectNuts::awake() {
    // Found as soon as the tally exists: the scene hands over the carried nuts at its start.
    if (!nutsUI) nutsUI = gameObject().getComponentInParent<UIGameVariables>();
    if (!nutsText) nutsText = gameObject().getComponentInChildren<engine::Text>(true);
}

void recollectNuts::addCoins(int coins) {
    // The sum keeps its fraction and is cut only when read. With a multiplier of 1.5, two calls
    // with 1 coin make 1.5 and then 3, shown as 1 and then 3.
    coinsTotal += nutsMultiplier * static_cast<float>(coins);
    showTotal();
    ManagerPowerUps* manager = managerPowerUp ? managerPowerUp.get() : ManagerPowerUps::instance();
    if (manager) manager->nutRecollectParticle();
    SSoundManager::GetInstance()->playSoundFX(TS_NUT);
    Achieve::GetInstance()->incrementCounter("coins", 1);
}

void recollectNuts::setInitCoins(int coins) {
    coinsTotal += static_cast<float>(coins);
    showTotal();
}

void recollectNuts::showTotal() {
    if (UIGameVariables* hud = nutsUI.get()) {
        hud->setNuts(getCoins());
    } else if (engine::Text* label = nutsText.get()) {
        label->setText(std::to_string(getCoins()));
    }
}
