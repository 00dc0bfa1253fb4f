/*
 * Exposes one action by name, which opens the achievement list with this object's own transform as
 * parent.
 */
#include "screens/UIAchievementsButton.h"

#include "engine/scene/GameObject.h"
#include "screens/UIAchievementList.h"

UIAchievementsButton::UIAchievementsButton() { expose("openAchievements", &UIAchievementsButton::openAchievements); }

void UIAchievementsButton::openAchievements() { UIAchievementList::open(transform()); }
