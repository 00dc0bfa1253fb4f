/*
 * Checks the save record in memory: its defaults, its small accessors, the visitor that walks its
 * fields, and how the current record is made, replaced and dropped. Tests of a bare record build
 * it on the stack and need nothing else. Tests that go through GetInstance() create an
 * engine::World first, because the current record and the achievement states both belong to the
 * current world. KeyRecorder and Writer are handed to fields(), one to observe the order of the
 * keys and the other to change values in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/DateTimeText.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"

namespace {

using AL = AchievementList;

// Records the keys a visitor is shown, in order.
struct KeyRecorder {
    std::vector<std::string> keys;
    // Takes any field type by const reference, so one recorder serves both const and mutable
    // records. The value is ignored; only the key and its position count.
    template <class T> void operator()(const char* key, const T&) { keys.emplace_back(key); }
};

// Changes a few fields through the visitor, leaving the rest.
struct Writer {
    // The int and float overloads win over the template below for exactly those types. Keys are
    // turned into std::string because comparing two const char* would compare addresses.
    void operator()(const char* key, int& v) {
        if (std::string(key) == "keys") v = 9;
        if (std::string(key) == "currentCar") v = 2;
    }
    void operator()(const char* key, float& v) {
        if (std::string(key) == "musicVolumen") v = 0.25f;
    }
    // Catches the remaining types, such as strings, bools and lists. Without it fields() would not
    // compile with this visitor.
    template <class T> void operator()(const char*, T&) {}
};

// A key missing from a save file keeps the value a new record has, so changing a number here also
// changes how partial files load. A file without "keys", for example, loads with 5.
TEST(SGamePackageSaveNew, NewRecordHoldsTheDefaults) {
    SGamePackageSaveNew r;
    EXPECT_EQ(r.version, 1);
    EXPECT_TRUE(r.achievementAcquired.empty());
    EXPECT_TRUE(r.achievementAcquiredKeys.empty());
    EXPECT_TRUE(r.achievementAcquiredValues.empty());
    EXPECT_EQ(r.languageSystem, -1);
    EXPECT_EQ(r.player_nuts, 0);
    EXPECT_EQ(r.record_distance, 0);
    EXPECT_EQ(r.sfxVolumen, 1.0f);
    EXPECT_EQ(r.musicVolumen, 0.5f);
    EXPECT_EQ(r.turboLevel, -1);
    EXPECT_EQ(r.bulletTimeLevel, -1);
    EXPECT_EQ(r.startTurboLevel, -1);
    EXPECT_EQ(r.magnetLevel, -1);
    EXPECT_FALSE(r.runningTuli);
    EXPECT_FALSE(r.runningWado);
    for (const auto& q : r.questProgress) {
        EXPECT_EQ(q.index, 0);
        EXPECT_FALSE(q.isRandom);
        EXPECT_TRUE(q.savedValues.empty());
        EXPECT_TRUE(q.questProgressKeys.empty());
        EXPECT_TRUE(q.questProgressValues.empty());
    }
    EXPECT_EQ(r.keys, 5);
    EXPECT_EQ(r.keyProbability, 0);
    EXPECT_EQ(r.openingChestIndex, -1);
    EXPECT_EQ(r.dailyOpeningChestIndex, 0);
    EXPECT_EQ(r.dailyChestStartDateTime, r.openingChestStartDateTime);  // both the creation moment
    EXPECT_EQ(r.tutorialState, 0);
    EXPECT_EQ(r.piecesOfCar, (std::array<int, 7>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(r.cars.empty());
    EXPECT_EQ(r.currentCar, -1);
    EXPECT_EQ(r.getCar(), -1);
    EXPECT_EQ(r.getLanguage(), -1);
}

TEST(SGamePackageSaveNew, ChestTimesAreTheCreationMomentAsDateTimeText) {
    // Two clock readings bracket the construction. The stored text has to keep the clock's full
    // resolution: if 10.7 s were stored as 10 s, the parsed time would fall before `before`.
    engine::DateTime before = engine::DateTime::now();
    SGamePackageSaveNew r;
    engine::DateTime after = engine::DateTime::now();
    for (const std::string* text : {&r.openingChestStartDateTime, &r.dailyChestStartDateTime}) {
        auto t = engine::parseDateTime(*text);
        // Stops here on unreadable text, since the next lines dereference the optional.
        ASSERT_TRUE(t.has_value()) << *text;
        EXPECT_GE(*t, before);
        EXPECT_LE(*t, after);
    }
}

TEST(SGamePackageSaveNew, PropertiesReadAndWriteTheirFields) {
    SGamePackageSaveNew r;
    r.setLanguage(4);
    r.setCar(6);
    EXPECT_EQ(r.languageSystem, 4);
    EXPECT_EQ(r.currentCar, 6);
    EXPECT_EQ(r.getLanguage(), 4);
    EXPECT_EQ(r.getCar(), 6);
}

TEST(SGamePackageSaveNew, CarsBoughtHaveNoDuplicates) {
    SGamePackageSaveNew r;
    r.addNewCarBought(3);
    r.addNewCarBought(3);
    r.addNewCarBought(-1);
    r.addNewCarBought(0);
    r.addNewCarBought(-1);
    // The second 3 and the second -1 are ignored, which leaves 3, -1, 0 in the order first added.
    // -1 is stored like any other number.
    EXPECT_EQ(r.getCarsBought(), (std::vector<int>{3, -1, 0}));
    r.getCarsBought().push_back(5);  // the list itself, not a copy
    EXPECT_EQ(r.cars.back(), 5);
}

TEST(SGamePackageSaveNew, AchievementCountsStartAtZeroAndKeepFirstReachedOrder) {
    SGamePackageSaveNew r;
    EXPECT_EQ(r.getAchievementValue(AL::TURN_360), 0);
    r.setAchievement(AL::TURN_360);
    r.setAchievement(AL::GET_WADO);
    r.setAchievement(AL::TURN_360);
    EXPECT_EQ(r.getAchievementValue(AL::TURN_360), 2);
    EXPECT_EQ(r.getAchievementValue(AL::GET_WADO), 1);
    EXPECT_EQ(r.getAchievementValue(AL::GET_TULI), 0);
    // GET_TULI was read just above and is still absent, so asking for a count must not insert an
    // entry. TURN_360 was raised twice, yet its second call changes the count and not its place.
    EXPECT_EQ(r.achievementAcquired.keys(), (std::vector<AL>{AL::TURN_360, AL::GET_WADO}));
}

TEST(SGamePackageSaveNew, FileFieldsAreVisitedInFileOrder) {
    SGamePackageSaveNew r;
    KeyRecorder rec;
    r.fields(rec);
    // The achievement map itself is not a file key; it appears as two lists, one of keys and one
    // of values.
    EXPECT_EQ(rec.keys, (std::vector<std::string>{
                            "version", "achievementAcquiredKeys", "achievementAcquiredValues", "languageSystem",
                            "player_nuts", "record_distance", "sfxVolumen", "musicVolumen", "turboLevel",
                            "bulletTimeLevel", "startTurboLevel", "magnetLevel", "runningTuli", "runningWado",
                            "questProgress", "keys", "keyProbability", "openingChestIndex",
                            "openingChestStartDateTime", "dailyOpeningChestIndex", "dailyChestStartDateTime",
                            "tutorialState", "piecesOfCar", "cars", "currentCar"}));

    KeyRecorder quest;
    // The const reference makes this go through fields() on a const slot. savedValues is a member
    // of the slot but is not visited, so it stays out of the file.
    const SGamePackageSaveNew::QuestProgress& slot = r.questProgress[0];
    slot.fields(quest);
    EXPECT_EQ(quest.keys, (std::vector<std::string>{"startTime", "index", "isRandom", "questProgressKeys",
                                                    "questProgressValues"}));
}

TEST(SGamePackageSaveNew, VisitorReachesTheFieldsThemselves) {
    SGamePackageSaveNew r;
    Writer w;
    r.fields(w);
    EXPECT_EQ(r.keys, 9);
    EXPECT_EQ(r.currentCar, 2);
    EXPECT_EQ(r.musicVolumen, 0.25f);
    // This is an int as well and went through the same overload, but its key matched nothing and
    // the value stayed.
    EXPECT_EQ(r.tutorialState, 0);
}

TEST(SGamePackageSaveNew, FirstUseMakesARecordAndDefinesTheStatesInOrder) {
    engine::World world;
    SGamePackageSaveNew* r = SGamePackageSaveNew::GetInstance();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SGamePackageSaveNew::GetInstance(), r);
    EXPECT_EQ(r->keys, 5);
    // Nothing here calls SetupAchiements(): the first GetInstance() has defined the states. There
    // are 5 general ones, 4 single poses, 4 triples and 6 pairs, 19 in all.
    EXPECT_EQ(Achieve::GetInstance()->states.keys(),
              (std::vector<std::string>{"reverse", "jumping", "withWado", "withTuli", "anyPose", "pose0", "pose1",
                                        "pose2", "pose3", "pose012", "pose013", "pose023", "pose123", "pose01",
                                        "pose02", "pose03", "pose12", "pose13", "pose23"}));
    for (const auto& [name, state] : Achieve::GetInstance()->states) EXPECT_FALSE(state.isActive()) << name;
}

TEST(SGamePackageSaveNew, SetupKeepsStatesAlreadyDefined) {
    engine::World world;
    Achieve& a = *Achieve::GetInstance();
    a.defineState("custom");
    a.defineState("jumping");
    a.activeState("jumping");
    SGamePackageSaveNew::SetupAchiements();
    // "jumping" was there already, so setup adds 18 of its 19 states to the 2 defined above. It
    // must neither reset an active state nor move the ones defined earlier.
    EXPECT_EQ(a.states.size(), 20u);
    EXPECT_EQ(a.states.keys().front(), "custom");
    EXPECT_TRUE(a.isActiveState("jumping"));
}

TEST(SGamePackageSaveNew, FreshWorldGetsAFreshRecord) {
    engine::World first;
    SGamePackageSaveNew::GetInstance()->player_nuts = 777;
    {
        // The newest world becomes the current one and starts without a record. When it ends, the
        // outer world is current again with its own record untouched.
        engine::World second;
        EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 0);
        EXPECT_EQ(Achieve::GetInstance()->states.size(), 19u);
    }
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 777);
}

TEST(SGamePackageSaveNew, ReplacingAndDroppingTheCurrentRecord) {
    engine::World world;
    auto loaded = std::make_unique<SGamePackageSaveNew>();
    loaded->player_nuts = 1234;
    // Taken before the move, which leaves `loaded` null. It is valid only while that record is
    // current, so it is not used after dropCurrent().
    SGamePackageSaveNew* raw = loaded.get();
    SGamePackageSaveNew::setCurrent(std::move(loaded));
    EXPECT_EQ(SGamePackageSaveNew::GetInstance(), raw);
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 1234);

    SGamePackageSaveNew::dropCurrent();
    SGamePackageSaveNew* fresh = SGamePackageSaveNew::GetInstance();
    EXPECT_EQ(fresh->player_nuts, 0);
    // Making a record again must not define a state twice.
    EXPECT_EQ(Achieve::GetInstance()->states.size(), 19u);

    // Null leaves no current record, and the next GetInstance() makes a default one instead of
    // returning null.
    SGamePackageSaveNew::setCurrent(nullptr);
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 0);
}

}  // namespace
