#pragma once
// The arithmetic of a chest's wait, shared by the chest screen and the daily chest: the timer
// text, the price of opening at once, the clock face, and the guard against a clock set back.
#include <string>

#include "engine/core/DateTimeText.h"

namespace chest_timer {

// "3h 07m" while at least an hour is left (all the hours, also past a day), else "45m"
// while more than a minute is left, else "01m".
std::string text(engine::TimeSpan remaining);
// `nutsPerMinute` for each whole minute left, and never less than one minute's price.
int nutsPrice(engine::TimeSpan remaining, int nutsPerMinute);
// Which of `faces` clock pictures shows the fraction left of a `hoursToOpen` wait: [0] from
// three quarters left, [1] from a half, [2] from a quarter, then finer steps of the last
// quarter down to [faces - 1], the nearest to ready. 0 without pictures.
int clockFace(engine::TimeSpan remaining, int hoursToOpen, int faces);
// The ready time to keep: a ready time further away than the whole wait from now (the clock
// was set back since the chest started) is brought back to now + the wait.
engine::DateTime boundedReadyTime(engine::DateTime ready, engine::DateTime now, int hoursToOpen);

}  // namespace chest_timer
