#pragma once
// The quest table: every quest the player can be given, grouped in levels 1-5, with the
// nuts each level pays and costs to remove. A quest is known by its row index; while it is
// active the achievement engine holds it as "Quest" + index (see SGamePackageSaveNew).
#include <array>
#include <string>
#include <vector>

#include "progress/TrScriptableObject.h"

class QuestData : public TrScriptableObject {
public:
    // Picks the icon only; a quest's goal is entirely its counters and states.
    enum QuestType : int {
        QT_CHARACTER = 0,
        QT_DISTANCE = 1,
        QT_COINS = 2,
        QT_POSE = 3,
        QT_TURN = 4,
        QT_COMBO = 5,
    };

    struct RewardInfo {
        int coinsReward = 0;  // nuts paid for a done quest of this level
        int coinsBuy = 0;     // nuts the menu asks for removing a quest of this level

        template <class V> void fields(V& v) {
            v("coinsReward", coinsReward);
            v("coinsBuy", coinsBuy);
        }
    };

    struct QuestInfo {
        std::string description;  // string id of the quest text
        QuestType questType = QT_CHARACTER;
        int questLevel = 0;
        bool multiRound = false;     // progress accumulates over several runs
        bool characterGet = false;   // counts riders boarding
        bool characterLose = false;  // counts riders leaving the cart
        int characterTimes = 0;
        bool Wado = false;
        bool Tuli = false;
        bool pose0 = false;
        bool pose1 = false;
        bool pose2 = false;
        bool pose3 = false;
        int poseTimes = 0;
        bool inReverse = false;
        bool jumping = false;
        int metersNeeded = 0;
        int coinsNeeded = 0;
        float turnDegrees = 0;  // rotation to reach in one jump
        int turnNeeded = 0;     // whole turns to make

        bool anyPoseFlag() const { return pose0 || pose1 || pose2 || pose3; }

        template <class V> void fields(V& v) {
            v("description", description);
            v("questType", questType);
            v("questLevel", questLevel);
            v("multiRound", multiRound);
            v("characterGet", characterGet);
            v("characterLose", characterLose);
            v("characterTimes", characterTimes);
            v("Wado", Wado);
            v("Tuli", Tuli);
            v("pose0", pose0);
            v("pose1", pose1);
            v("pose2", pose2);
            v("pose3", pose3);
            v("poseTimes", poseTimes);
            v("inReverse", inReverse);
            v("jumping", jumping);
            v("metersNeeded", metersNeeded);
            v("coinsNeeded", coinsNeeded);
            v("turnDegrees", turnDegrees);
            v("turnNeeded", turnNeeded);
        }
    };

    // Icons are image names.
    std::string runIcon;
    std::string comboIcon;
    std::string characterIcon;
    std::string turnIcon;
    std::string poseIcon;
    std::string coinsIcon;
    std::array<RewardInfo, 6> rewards{};  // index = quest level; 1-5 are used
    std::vector<QuestInfo> quests;

    std::string TrPrefix() const override { return "QuestData"; }
    // Registers the quest descriptions; a new text gets the id "QuestData" + its row index.
    void TrUpdate() override;

    // The icon of a quest type, or nullptr for a value outside the list (the caller then
    // leaves its image as it was).
    const std::string* iconFor(QuestType type) const;
    // The reward row of a level; nullptr outside the table.
    const RewardInfo* rewardFor(int level) const;
    // The row, or nullptr when the index is outside the table.
    const QuestInfo* quest(int index) const;

    template <class V> void fields(V& v) {
        v("runIcon", runIcon);
        v("comboIcon", comboIcon);
        v("characterIcon", characterIcon);
        v("turnIcon", turnIcon);
        v("poseIcon", poseIcon);
        v("coinsIcon", coinsIcon);
        v("rewards", rewards);
        v("quests", quests);
    }

    static constexpr const char* kResource = "ui/quest";
    // The quest table of the current world's content, read once per world. nullptr (after
    // one log line) when it is missing or unreadable.
    static const QuestData* Load();
};
