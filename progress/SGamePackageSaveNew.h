#pragma once
// All of the player's progress: one record, one file. Fields are in file order.
#include <array>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "progress/AchievementManager.h"

class SGamePackageSaveNew {
public:
    struct QuestProgress {
        std::string startTime;
        int index = 0;
        bool isRandom = false;
        engine::OrderedMap<std::string, float> savedValues;  // not written to the file
        std::vector<std::string> questProgressKeys;
        std::vector<float> questProgressValues;
    };

    int version = 1;
    engine::OrderedMap<AchievementManager::AchievementList, int> achievementAcquired;  // not written
    std::vector<AchievementManager::AchievementList> achievementAcquiredKeys;
    std::vector<int> achievementAcquiredValues;
    int languageSystem = -1;
    int player_nuts = 0;
    int record_distance = 0;
    float sfxVolumen = 1.0f;
    float musicVolumen = 0.5f;
    int turboLevel = -1;
    int bulletTimeLevel = -1;
    int startTurboLevel = -1;
    int magnetLevel = -1;
    bool runningTuli = false;
    bool runningWado = false;
    std::array<QuestProgress, 3> questProgress;
    int keys = 5;
    int keyProbability = 0;
    int openingChestIndex = -1;
    std::string openingChestStartDateTime;  // set to the creation time by the constructor
    int dailyOpeningChestIndex = 0;
    std::string dailyChestStartDateTime;    // set to the creation time by the constructor
    int tutorialState = 0;
    std::array<int, 7> piecesOfCar{};
    std::vector<int> cars;
    int currentCar = -1;

    SGamePackageSaveNew();

    // The current record of this world, created with defaults on first use.
    static SGamePackageSaveNew* GetInstance();
};
