/*
 * Translates between achievement numbers and their names through one table indexed by number.
 * Going to a name is a direct lookup, and going back is a search of the same table, so the two
 * directions cannot disagree.
 */
#include "progress/AchievementList.h"

namespace {
// The position is the enumerator's value, so a new name must go in at its own number and
// kAchievementCount must grow with it.
constexpr std::array<std::string_view, kAchievementCount> kNames = {
    "GET_WADO",
    "GET_TULI",
    "GET_WADO_TULI",
    "TURN_180",
    "RUN_BACKWARDS",
    "DOBLE_JUMP",
    "INVENCIBLE_OBSTACLES",
    "STRIKE_POSE",
    "STRIKE_POSE_BACKWARD",
    "JUMP_BACKWARD",
    "DISTANCE_500",
    "DISTANCE_BACKWARD_500",
    "TAKE_PHOTO",
    "TURN_360",
    "INVENCIBLE_OBSTACLES_X10",
    "JUMP_TURN_DOBLEJUMPBACKWARD",
    "JUMP_BACKWARD_POSE",
    "JUMP_DISTANCE",
    "TURN_360_X10",
    "DISTANCE_1000",
    "DISTANCE_WADOTULI_1000",
    "TURN_540",
    "INVENCIBLE_OBSTACLES_X100",
    "JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD",
    "JUMPBACKWARD_POSEBACKWARDX4_TURN180_JUMP_POSE",
    "TAKE_PHOTOX10",
    "ALLPOSES_ALLPLAYERS",
};
}  // namespace

std::string_view achievementName(AchievementList achievement) {
    const int i = static_cast<int>(achievement);
    return i >= 0 && i < kAchievementCount ? kNames[static_cast<std::size_t>(i)] : std::string_view();
}

// The match is exact, including case.
std::optional<AchievementList> achievementFromName(std::string_view name) {
    for (int i = 0; i < kAchievementCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<AchievementList>(i);
    return std::nullopt;
}
