/*
 * Gives access to the session's spending counters, kept as one service per world, and lays them
 * out by name for the summary.
 */
#include "services/ShopTally.h"

#include "engine/scene/World.h"

ShopTally& ShopTally::of() { return engine::World::current().service<ShopTally>(); }

// Checks for a world first, so it can be called when none is current.
const ShopTally* ShopTally::find() {
    return engine::World::hasCurrent() ? engine::World::current().findService<ShopTally>() : nullptr;
}

// The map sorts by key, so cardsTaken comes first whatever the order here.
std::map<std::string, int> ShopTally::figures() const {
    return {{"workshopLevels", workshopLevels},       {"ridersBought", ridersBought},
            {"nutsSpent", nutsSpent},                 {"chestsStarted", chestsStarted},
            {"chestsSpedUpByVideo", chestsSpedUpByVideo}, {"chestsOpenedWithNuts", chestsOpenedWithNuts},
            {"chestsOpened", chestsOpened},           {"dailyChestsOpened", dailyChestsOpened},
            {"cardsTaken", cardsTaken},               {"cartsChosen", cartsChosen}};
}
