#include "run/recollectNuts.h"

// Not built yet: the tally, its multiplier, the HUD, the sound and the "coins" counter come
// with the nut pickups.
void recollectNuts::addCoins(int /*coins*/) {}
