#pragma once
// The tricks of one jump: its direction, the pose struck, the turn, and how it landed.
#include <cstdint>

enum class ComboEnum : std::int32_t {
    CE_JUMP = 0,
    CE_JUMP_BACKWARD = 1,
    CE_UP = 2,
    CE_DOWN = 3,
    CE_LEFT = 4,
    CE_RIGHT = 5,
    CE_TURN_180 = 6,
    CE_TURN_360 = 7,
    CE_TURN_540 = 8,
    CE_TURN_720 = 9,
    CE_CAR_LAND_GOOD = 10,  // an event, never kept in a jump's list
    CE_CAR_LAND_BAD = 11,   // an event, never kept in a jump's list
    NONE = 12,              // no pose
};

constexpr bool isComboDirection(ComboEnum c) { return c == ComboEnum::CE_JUMP || c == ComboEnum::CE_JUMP_BACKWARD; }
constexpr bool isComboPose(ComboEnum c) { return c >= ComboEnum::CE_UP && c <= ComboEnum::CE_RIGHT; }
