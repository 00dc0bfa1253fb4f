/*
 * Holds one achievement's counters and lets them change only while the achievement is in progress.
 * Set, increment and decrement all go through changeGated(), which asks isActiveState(); that in
 * turn needs the achievement to be still locked and every listed state to be on. Unlocking is not
 * stored but worked out from the counters on each query, and ResetCounters() bypasses the gate.
 */
#include "progress/Achievement.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "progress/Achieve.h"

Achievement::Achievement(std::string name, const std::string& /*description*/) : name(std::move(name)) {}

bool Achievement::isActiveState() const {
    // Once unlocked, the gate is closed to decrements as well, so they cannot lock the achievement
    // again.
    if (isUnlocked()) return false;
    if (states.empty()) return true;
    // An achievement without an owner falls back to the current world's engine.
    const Achieve& engine = owner_ ? *owner_ : *Achieve::GetInstance();
    for (const auto& s : states)
        if (!engine.isActiveState(s)) return false;
    return true;
}

void Achievement::defineCounter(const std::string& counterName, float initialValue,
                                Counter::Activation activation, float activationValue) {
    // A repeated definition keeps the existing counter with its progress and its original target.
    if (counters.contains(counterName)) return;
    counters.insert_or_assign(counterName, Counter(counterName, initialValue, activation, activationValue));
}

// Counters are values: read the entry, change the copy, write it back under the same key.
template <class F>
void Achievement::changeGated(const std::string& counterName, F&& change) {
    const Counter* stored = counters.get(counterName);
    // With two counters, one that has met its condition can still change until the other has met
    // its own too.
    if (!stored || !isActiveState()) return;
    Counter copy = *stored;
    change(copy);
    counters.insert_or_assign(counterName, std::move(copy));
}

void Achievement::setCounterValue(const std::string& counterName, float value) {
    changeGated(counterName, [value](Counter& c) { c.setValue(value); });
}

void Achievement::incrementCounter(const std::string& counterName, float value) {
    changeGated(counterName, [value](Counter& c) { c.incrementValue(value); });
}

void Achievement::decrementCounter(const std::string& counterName, float value) {
    changeGated(counterName, [value](Counter& c) { c.dencrementValue(value); });
}

void Achievement::GetAchievementValues(engine::OrderedMap<std::string, float>& values) const {
    values = {};
    for (const auto& [key, counter] : counters) values.insert_or_assign(key, counter.value);
}

void Achievement::ResetCounters() {
    // Writing back directly lets a reset work on an unlocked achievement or one whose states are
    // off.
    for (const auto& key : counters.keys()) {
        Counter copy = counters.at(key);
        engine::log::info("ResetCounters " + engine::formatFloat(copy.value));
        copy.reset();
        engine::log::info("--> " + engine::formatFloat(copy.value));
        counters.insert_or_assign(key, std::move(copy));
    }
}

namespace {
// A float rounded down, written as a plain integer (no "-0", no exponent).
std::string floorText(float v) { return fmt::format("{:.0f}", std::floor(static_cast<double>(v)) + 0.0); }
}  // namespace

std::string Achievement::GetCountersProgress() const {
    std::string out;
    for (const auto& [key, c] : counters) {
        // A value of 3.7 against a target of 10 reads 3/10.
        out += floorText(c.value);
        out += '/';
        out += floorText(c.activeValue);
    }
    return out;
}

float Achievement::GetCountersPerCent() const {
    float sum = 0;
    for (const auto& [key, c] : counters) sum += c.GetPerCentProgress();
    return sum;
}

bool Achievement::isUnlocked() const {
    // With no counters the loop finds nothing unmet, so the achievement counts as unlocked.
    for (const auto& [key, c] : counters)
        if (!c.isActive()) return false;
    return true;
}
