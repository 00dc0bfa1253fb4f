/*
 * Turns the time left on a chest into a text, a price and a picture, and limits how far off its
 * ready time may lie. The functions keep no state; the caller passes in the current time.
 */
#include "progress/ChestDataTimer.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

namespace chest_timer {

std::string text(engine::TimeSpan remaining) {
    // A 24-hour chest must not read "01m" at its start: the days go into the hours.
    const long long hours = remaining.days() * 24 + remaining.hours();
    if (hours > 0) return fmt::format("{}h {:02}m", hours, remaining.minutes());
    if (remaining.minutes() > 1) return fmt::format("{:02}m", remaining.minutes());
    return "01m";
}

int nutsPrice(engine::TimeSpan remaining, int nutsPerMinute) {
    const double minutes = std::floor(remaining.totalMinutes());
    // Ten seconds left round down to 0 and are raised to 1, so they cost as much as 90 seconds.
    const double whole = std::max(minutes, 1.0);
    // Beyond any real wait the price stays a number.
    return static_cast<int>(std::min(whole * nutsPerMinute, 2e9));
}

int clockFace(engine::TimeSpan remaining, int hoursToOpen, int faces) {
    if (faces <= 0) return 0;
    const double whole = static_cast<double>(hoursToOpen) * 3600;
    const double f = whole > 0 ? remaining.totalSeconds() / whole : 0;
    // With 6 faces the last quarter has steps of 0.25 / 3, so a fraction of 0.1 gives 6 - 1 - 1 =
    // 4.
    int face;
    if (f >= 0.75)
        face = 0;
    else if (f >= 0.5)
        face = 1;
    else if (f >= 0.25)
        face = 2;
    else if (faces > 3)
        face = faces - 1 - static_cast<int>(std::floor(std::max(f, 0.0) / (0.25 / (faces - 3))));
    else
        face = faces - 1;
    // With fewer than three faces, the fixed steps above could pass the last picture.
    return std::clamp(face, 0, faces - 1);
}

engine::DateTime boundedReadyTime(engine::DateTime ready, engine::DateTime now, int hoursToOpen) {
    const engine::DateTime latest = now.addHours(std::max(hoursToOpen, 0));
    return ready > latest ? latest : ready;
}

}  // namespace chest_timer
