#pragma once
// What the player spent and gained on the spending screens this session, for the run's
// summary: levels and riders bought, chests started, sped up and opened, cards taken, carts
// chosen. A world service; the screens count into it.
#include <map>
#include <string>

struct ShopTally {
    int workshopLevels = 0;
    int ridersBought = 0;
    int nutsSpent = 0;
    int chestsStarted = 0;
    int chestsSpedUpByVideo = 0;
    int chestsOpenedWithNuts = 0;
    int chestsOpened = 0;
    int dailyChestsOpened = 0;
    int cardsTaken = 0;
    int cartsChosen = 0;

    // The current world's tally (made on first use).
    static ShopTally& of();
    // The current world's tally when something was counted; nullptr otherwise.
    static const ShopTally* find();
    // By summary key, in a fixed order.
    std::map<std::string, int> figures() const;
};
