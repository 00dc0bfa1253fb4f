#pragma once
// All of the player's progress: one record, one file. Fields are in file order.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTimeText.h"
#include "engine/core/OrderedMap.h"
#include "progress/AchievementList.h"
#include "progress/QuestData.h"

struct LegacySave;

class SGamePackageSaveNew {
public:
    struct QuestProgress {
        std::string startTime;
        int index = 0;
        bool isRandom = false;
        engine::OrderedMap<std::string, float> savedValues;  // not written to the file
        std::vector<std::string> questProgressKeys;
        std::vector<float> questProgressValues;

        // Visits the fields that the file holds, in file order, as v(key, field).
        template <class V> void fields(V& v) { visitFields(*this, v); }
        template <class V> void fields(V& v) const { visitFields(*this, v); }

    private:
        template <class Self, class V> static void visitFields(Self& self, V& v) {
            v("startTime", self.startTime);
            v("index", self.index);
            v("isRandom", self.isRandom);
            v("questProgressKeys", self.questProgressKeys);
            v("questProgressValues", self.questProgressValues);
        }
    };

    int version = 1;
    engine::OrderedMap<AchievementList, int> achievementAcquired;  // not written
    std::vector<AchievementList> achievementAcquiredKeys;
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

    // The current record of this world. On first use a new record with the defaults is made
    // current and the achievement engine's states are defined.
    static SGamePackageSaveNew* GetInstance();
    // Makes `record` the current one (a loaded file); nullptr drops it like dropCurrent().
    static void setCurrent(std::unique_ptr<SGamePackageSaveNew> record);
    // Forgets the current record: the next GetInstance() starts a new default one.
    static void dropCurrent();

    // Defines the engine's states, once each, in their fixed order.
    static void SetupAchiements();

    int getLanguage() const { return languageSystem; }
    void setLanguage(int language) { languageSystem = language; }
    int getCar() const { return currentCar; }
    void setCar(int car) { currentCar = car; }

    // Appends the cart unless it is already in the list.
    void addNewCarBought(int car);
    std::vector<int>& getCarsBought() { return cars; }
    const std::vector<int>& getCarsBought() const { return cars; }

    // How many times the catalogue achievement was reached (0 if never).
    int getAchievementValue(AchievementList achieve) const;
    void setAchievement(AchievementList achieve);

    // Visits the fields that the file holds, in file order, as v(key, field). The counts map
    // itself is not in the file; its key and value lists are.
    template <class V> void fields(V& v) { visitFields(*this, v); }
    template <class V> void fields(V& v) const { visitFields(*this, v); }

    // --- the file ---------------------------------------------------------------------
    // Prepares the file forms: each quest slot's counter values, the catalogue counts.
    void pre_save();
    // Restores what the file forms carry: multi-run quest counters, the catalogue counts.
    void post_load();
    // Makes `save` the current record, rebuilds the quest achievements and restores its
    // counters; returns the record now current.
    static SGamePackageSaveNew* setSave(std::unique_ptr<SGamePackageSaveNew> save);
    // A date-time kept in the record, read back; text a device wrote in another culture is
    // understood too, and text that cannot be read counts as now (with a log line).
    static engine::DateTime readDateTime(const std::string& text);
    // The local time now, as the game's real-time waits read it (the world's wall clock).
    static engine::DateTime now();
    static std::string nowText();
    // Takes over what a legacy save held; every field it did not have keeps its default.
    void applyLegacy(const LegacySave& legacy);
    // Brings the values a file may hold but the game never makes back into their range (no
    // negative nuts, keys or distance, volumes 0-1, known languages, carts, chests and
    // workshop levels); one line per field changed, naming it and both values.
    std::vector<std::string> keepInRange();

private:
    // A new record's three quest slots are drawn here once the quest table exists; until then
    // they keep their defaults.
    void drawFirstQuests();

    template <class Self, class V> static void visitFields(Self& self, V& v) {
        v("version", self.version);
        v("achievementAcquiredKeys", self.achievementAcquiredKeys);
        v("achievementAcquiredValues", self.achievementAcquiredValues);
        v("languageSystem", self.languageSystem);
        v("player_nuts", self.player_nuts);
        v("record_distance", self.record_distance);
        v("sfxVolumen", self.sfxVolumen);
        v("musicVolumen", self.musicVolumen);
        v("turboLevel", self.turboLevel);
        v("bulletTimeLevel", self.bulletTimeLevel);
        v("startTurboLevel", self.startTurboLevel);
        v("magnetLevel", self.magnetLevel);
        v("runningTuli", self.runningTuli);
        v("runningWado", self.runningWado);
        v("questProgress", self.questProgress);
        v("keys", self.keys);
        v("keyProbability", self.keyProbability);
        v("openingChestIndex", self.openingChestIndex);
        v("openingChestStartDateTime", self.openingChestStartDateTime);
        v("dailyOpeningChestIndex", self.dailyOpeningChestIndex);
        v("dailyChestStartDateTime", self.dailyChestStartDateTime);
        v("tutorialState", self.tutorialState);
        v("piecesOfCar", self.piecesOfCar);
        v("cars", self.cars);
        v("currentCar", self.currentCar);
    }

    // --- Quests (SGamePackageSaveNewQuests.cpp) ---------------------------------------------
public:
    // The three slots always hold quests; each active quest is the achievement "Quest" + its
    // row index in the quest table.

    // The next row to draw: from `from_index` on, the first row of `looking_for_level`; on
    // passing the last row, from row 0 at the next level (1, 2, 3, 4, 5, 1, ...). 0 when the
    // table cannot be loaded or has no row of level 1-5 (logged).
    int GetNextQuest(int from_index, int looking_for_level);
    // Defines the achievement `questName` with the states and counters the row asks for.
    void AddQuestInfoToAchieve(const std::string& questName, const QuestData::QuestInfo& qInfo);
    // Clears every achievement and defines one per slot again. A slot naming a row the table
    // lacks keeps its row but gets no achievement (logged).
    void SetupActiveAchievements();
    // Drops slot `index` (0-2), moves the later slots up and draws a new quest into slot 2.
    // The caller saves.
    void RemoveQuest(int index);
    // Before a run: the counters of every quest that does not span several runs back to 0.
    void ResetQuest();
};
