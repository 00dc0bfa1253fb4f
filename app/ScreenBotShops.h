#pragma once
// The bot's rows for the spending screens. On the menu it goes where there is something to
// do before it rides: the chests when the daily chest or a keyed chest is ready or a key can
// start one, the workshop when it can pay for a level or a rider, or has an unlocked cart it
// has never chosen. In the workshop it buys what it can, in the garage it chooses each
// unlocked cart it has never chosen, once, at the chests it opens the daily chest, takes the cards,
// starts a chest with a key and speeds it up with videos. Everything through presses.
#include <map>
#include <string>

#include "app/ScreenBot.h"

void addShopScreens(std::map<std::string, ScreenBot::Screen>& screens);

// What the menu's bot goes to see next: "Chests", "Workshop", or "" to play.
std::string shopWorthVisiting();
