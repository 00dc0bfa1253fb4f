#pragma once
// The main menu's way to the achievement list: its button's "openAchievements" opens the
// list over the menu's canvas.
#include "engine/scene/Behaviour.h"

class UIAchievementsButton : public engine::Behaviour {
public:
    UIAchievementsButton();
    void openAchievements();
};
