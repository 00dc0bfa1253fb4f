#pragma once
// The local wall-clock time that the game's real-time waits read (chests, the daily chest,
// quest draw times). A world service: by default it is the system's clock; tests set it to a
// moment and move it, and a run on game time (headless) makes it follow that time.
#include <functional>
#include <optional>

#include "engine/core/DateTimeText.h"

namespace engine {

class WallClock {
public:
    // The time now, from whichever source is in force.
    DateTime now() const;

    // From now on the clock reads `moment` until it is moved or set again.
    void set(DateTime moment);
    // Moves a set clock by `by` (backwards for a negative span); an unset one is set first to
    // the system's time.
    void advance(TimeSpan by);
    // The clock asks `source` each time (a run's own time line).
    void follow(std::function<DateTime()> source);
    // Back to the system's clock.
    void followSystem();
    bool followsSystem() const { return !fixed_ && !source_; }

private:
    std::optional<DateTime> fixed_;
    std::function<DateTime()> source_;
};

}  // namespace engine
