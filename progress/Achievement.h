#pragma once
// One goal of the achievement engine: named counters that must all pass, and the states that
// must all be on for the counters to move. Each active quest is one of these.
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "progress/Counter.h"

class Achieve;

class Achievement {
public:
    std::string name;
    std::vector<std::string> states;                  // required states, in order
    engine::OrderedMap<std::string, Counter> counters;  // in definition order

    // The description is accepted for the callers' sake; nothing shows it from here.
    Achievement(std::string name, const std::string& description);

    void addState(const std::string& stateName) { states.push_back(stateName); }
    // The progress gate: counters move only while the achievement is still locked and every
    // required state is defined and on.
    bool isActiveState() const;

    // Adds the counter unless one of that name exists; a second definition changes nothing.
    void defineCounter(const std::string& counterName, float initialValue, Counter::Activation activation,
                       float activationValue);
    bool ContainsCounter(const std::string& counterName) const { return counters.contains(counterName); }

    // Gated changes; a counter this achievement does not have is ignored.
    void setCounterValue(const std::string& counterName, float value);
    void incrementCounter(const std::string& counterName, float value);
    void decrementCounter(const std::string& counterName, float value);

    // Replaces `values` with every counter's current value, in counter order.
    void GetAchievementValues(engine::OrderedMap<std::string, float>& values) const;
    // Every counter back to its initial value, gate or not, with a log line before and after.
    void ResetCounters();
    // floor(value) "/" floor(activation value) per counter, joined without separator.
    std::string GetCountersProgress() const;
    // Sum of value / activation value over the counters; neither averaged nor clamped.
    float GetCountersPerCent() const;
    // Every counter passes (so an achievement without counters is unlocked at once).
    bool isUnlocked() const;

    std::string toString() const { return "[Achievement] " + name; }

private:
    friend class Achieve;
    template <class F> void changeGated(const std::string& counterName, F&& change);

    const Achieve* owner_ = nullptr;  // the engine holding the states; the current one if unset
};
