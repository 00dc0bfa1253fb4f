#pragma once
// The catalogue of long-term achievements, by number. The save record counts each one by
// this number; the banner that shows them (services/AchievementManager) reads the entries.
#include <array>
#include <optional>
#include <string_view>

enum AchievementList : int {
    GET_WADO = 0,
    GET_TULI = 1,
    GET_WADO_TULI = 2,
    TURN_180 = 3,
    RUN_BACKWARDS = 4,
    DOBLE_JUMP = 5,
    INVENCIBLE_OBSTACLES = 6,
    STRIKE_POSE = 7,
    STRIKE_POSE_BACKWARD = 8,
    JUMP_BACKWARD = 9,
    DISTANCE_500 = 10,
    DISTANCE_BACKWARD_500 = 11,
    TAKE_PHOTO = 12,
    TURN_360 = 13,
    INVENCIBLE_OBSTACLES_X10 = 14,
    JUMP_TURN_DOBLEJUMPBACKWARD = 15,
    JUMP_BACKWARD_POSE = 16,
    JUMP_DISTANCE = 17,
    TURN_360_X10 = 18,
    DISTANCE_1000 = 19,
    DISTANCE_WADOTULI_1000 = 20,
    TURN_540 = 21,
    INVENCIBLE_OBSTACLES_X100 = 22,
    JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD = 23,
    JUMPBACKWARD_POSEBACKWARDX4_TURN180_JUMP_POSE = 24,
    TAKE_PHOTOX10 = 25,
    ALLPOSES_ALLPLAYERS = 26,
};

inline constexpr int kAchievementCount = 27;

// The enumerator's name ("TURN_180"), as authored tables write it; "" out of range.
std::string_view achievementName(AchievementList achievement);
// The entry of a name as achievementName writes it; nothing for an unknown name.
std::optional<AchievementList> achievementFromName(std::string_view name);
