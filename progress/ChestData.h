#pragma once
// The chest catalogue: the chests opened with keys (entries 0-4), the daily chest (entry 5),
// and the collectible cart pieces the chests' cards hand out. Item k is a piece of the cart
// whose CarType value is k; the record counts them in piecesOfCar[k].
#include <cstddef>
#include <string>
#include <vector>

#include "progress/TrScriptableObject.h"

class ChestData : public TrScriptableObject {
public:
    struct ChestItem {
        std::string title;       // string id of the item name
        int amountToUnlock = 0;  // pieces that complete the item
        std::string cardImage;   // image name of a card showing the item

        template <class V> void fields(V& v) {
            v("title", title);
            v("amountToUnlock", amountToUnlock);
            v("cardImage", cardImage);
        }
    };

    struct Chest {
        std::string title;  // string id of the chest name
        int hoursToOpen = 0;
        std::vector<int> itemsPerPack;  // one entry per card: the pieces on that card

        // The number of cards shown for the chest: the pieces of all its cards together.
        int cardCount() const;

        template <class V> void fields(V& v) {
            v("title", title);
            v("hoursToOpen", hoursToOpen);
            v("itemsPerPack", itemsPerPack);
        }
    };

    // As many items as the record has piece counters.
    static constexpr std::size_t kMaxItems = 7;
    static constexpr int kDailyChest = 5;

    std::vector<ChestItem> items;
    std::vector<Chest> chest;

    std::string TrPrefix() const override { return "ChestData"; }
    // Registers the titles: item i as "ChestData" + i, chest j as "ChestData_" + j.
    void TrUpdate() override;

    template <class V> void fields(V& v) {
        v("items", items);
        v("chest", chest);
    }

    static constexpr const char* kResource = "ui/chest";
    // The chest table of the current world's content, read once per world. nullptr (after
    // one log line) when it is missing or unreadable.
    static const ChestData* Load();
};
