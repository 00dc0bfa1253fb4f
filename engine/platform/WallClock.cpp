/*
 * A held moment outranks a source, and a source outranks the system's clock; each switch clears
 * the other field, so at most one is in force.
 */
#include "engine/platform/WallClock.h"

#include <utility>

namespace engine {

DateTime WallClock::now() const {
    if (fixed_) return *fixed_;
    if (source_) return source_();
    return DateTime::now();
}

void WallClock::set(DateTime moment) {
    source_ = nullptr;
    fixed_ = moment;
}

// While a source is followed, this ends it: the clock then stands at the source's time plus `by`.
void WallClock::advance(TimeSpan by) { set(now() + by); }

void WallClock::follow(std::function<DateTime()> source) {
    fixed_.reset();
    source_ = std::move(source);
}

void WallClock::followSystem() {
    fixed_.reset();
    source_ = nullptr;
}

}  // namespace engine
