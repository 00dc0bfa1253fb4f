/*
 * Gives each world one current progress record, kept in a service of that world and built on
 * demand by GetInstance. Loading and resetting work by swapping or dropping that record, which
 * destroys the old one, so pointers from GetInstance must not be kept across either.
 */
#include "progress/SGamePackageSaveNew.h"

#include <algorithm>
#include <utility>

#include "engine/core/DateTimeText.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"

namespace {
// The world's current record; a loaded file replaces it, a reset drops it.
struct SaveRecordHolder {
    std::unique_ptr<SGamePackageSaveNew> record;
};

SaveRecordHolder& holder() { return engine::World::current().service<SaveRecordHolder>(); }

const char* const kStateNames[] = {
    "reverse", "jumping", "withWado", "withTuli", "anyPose", "pose0",  "pose1",  "pose2",  "pose3", "pose012",
    "pose013", "pose023", "pose123",  "pose01",   "pose02",  "pose03", "pose12", "pose13", "pose23",
};
}  // namespace

// The daily date copies the opening date, so both hold the same instant; this relies on
// openingChestStartDateTime being declared first.
SGamePackageSaveNew::SGamePackageSaveNew()
    : openingChestStartDateTime(nowText()), dailyChestStartDateTime(openingChestStartDateTime) {}

engine::DateTime SGamePackageSaveNew::now() {
    // Without a world there is no wall clock service to ask, yet a record can still be given its
    // dates.
    if (!engine::World::hasCurrent()) return engine::DateTime::now();
    return engine::World::current().service<engine::WallClock>().now();
}

std::string SGamePackageSaveNew::nowText() { return engine::formatDateTime(now()); }

SGamePackageSaveNew* SGamePackageSaveNew::GetInstance() {
    SaveRecordHolder& h = holder();
    if (!h.record) {
        auto record = std::make_unique<SGamePackageSaveNew>();
        // The record is not current yet, so a GetInstance() call made while drawing would find
        // none and start building another.
        record->drawFirstQuests();
        h.record = std::move(record);
        SetupAchiements();
    }
    return h.record.get();
}

void SGamePackageSaveNew::setCurrent(std::unique_ptr<SGamePackageSaveNew> record) {
    holder().record = std::move(record);
}

void SGamePackageSaveNew::dropCurrent() { holder().record.reset(); }

void SGamePackageSaveNew::SetupAchiements() {
    Achieve& a = *Achieve::GetInstance();
    for (const char* name : kStateNames) a.defineState(name);
}

void SGamePackageSaveNew::addNewCarBought(int car) {
    if (std::find(cars.begin(), cars.end(), car) == cars.end()) cars.push_back(car);
}

int SGamePackageSaveNew::getAchievementValue(AchievementList achieve) const {
    const int* count = achievementAcquired.get(achieve);
    return count ? *count : 0;
}

// Adds one on every call, so a repeat call counts again.
void SGamePackageSaveNew::setAchievement(AchievementList achieve) {
    ++achievementAcquired[achieve];
}
