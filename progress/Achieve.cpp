/*
 * Stores named states and achievements and routes calls by name to them. State changes only alter
 * the stored states; achievements read those back through isActiveState() when a counter change
 * arrives, so switching a state does not itself touch a counter. Counter calls go either to one
 * named achievement or to all of them, and each achievement decides whether to accept the change.
 * Lookups of unknown names do nothing or return an empty result.
 */
#include "progress/Achieve.h"

#include <utility>

#include "engine/scene/World.h"

Achieve* Achieve::GetInstance() { return &engine::World::current().service<Achieve>(); }

// States are values: read the entry, change the copy, write it back under the same key.
template <class F>
void Achieve::changeState(const std::string& name, F&& change) {
    const State* stored = states.get(name);
    // A state has to be defined before it can be switched; this never creates one.
    if (!stored) return;
    State copy = *stored;
    change(copy);
    states.insert_or_assign(name, std::move(copy));
}

void Achieve::defineState(const std::string& name) {
    // Defining a state again leaves its current activity alone.
    if (!states.contains(name)) states.insert_or_assign(name, State(name));
}

void Achieve::activeState(const std::string& name) {
    changeState(name, [](State& s) { s.active(); });
}

void Achieve::deactiveState(const std::string& name) {
    changeState(name, [](State& s) { s.deactive(); });
}

bool Achieve::isActiveState(const std::string& name) const {
    const State* s = states.get(name);
    return s && s->isActive();
}

void Achieve::resetAllStates() {
    // The states stay defined; each is only switched off.
    for (const auto& key : states.keys()) deactiveState(key);
}

void Achieve::defineAchievement(const std::string& name, const std::string& description,
                                const std::vector<std::string>& statesList) {
    if (achievements.contains(name)) return;
    auto a = std::make_unique<Achievement>(name, description);
    a->states = statesList;
    // The achievement looks up its states through this pointer, so the engine must stay at the
    // same address for as long as it holds achievements.
    a->owner_ = this;
    achievements.insert_or_assign(name, std::move(a));
}

void Achieve::defineCounter(const std::string& achievement, const std::string& name, float initialValue,
                            Counter::Activation activation, float activationValue) {
    if (Achievement* a = findAchievement(achievement)) a->defineCounter(name, initialValue, activation, activationValue);
}

Achievement* Achieve::findAchievement(const std::string& name) {
    // The map owns the achievement; callers get a borrowed pointer.
    auto* slot = achievements.get(name);
    return slot ? slot->get() : nullptr;
}

const Achievement* Achieve::findAchievement(const std::string& name) const {
    auto* slot = achievements.get(name);
    return slot ? slot->get() : nullptr;
}

bool Achieve::checkAchievement(const std::string& achievementName) const {
    const Achievement* a = findAchievement(achievementName);
    return a && a->isUnlocked();
}

void Achieve::getAchievementValues(const std::string& name, engine::OrderedMap<std::string, float>& values) const {
    values = {};
    if (const Achievement* a = findAchievement(name)) a->GetAchievementValues(values);
}

void Achieve::setAchievementCounterValue(const std::string& achievement, const std::string& name, float value) {
    // Even this direct set passes the achievement's gate, so it has no effect once the achievement
    // is unlocked or while one of its states is off.
    if (Achievement* a = findAchievement(achievement)) a->setCounterValue(name, value);
}

void Achieve::ResetAchievementCounters(const std::string& achievement) {
    if (Achievement* a = findAchievement(achievement)) a->ResetCounters();
}

// This destroys the achievements, so pointers obtained from findAchievement() must not be used
// afterwards.
void Achieve::ClearDefinitions() { achievements.clear(); }

std::string Achieve::GetAchievementCountersProgress(const std::string& achievement) const {
    const Achievement* a = findAchievement(achievement);
    return a ? a->GetCountersProgress() : std::string();
}

float Achieve::GetAchievementCountersPerCent(const std::string& achievement) const {
    const Achievement* a = findAchievement(achievement);
    return a ? a->GetCountersPerCent() : 0.0f;
}

void Achieve::setCounterValue(const std::string& name, float value) {
    for (auto& [key, a] : achievements) a->setCounterValue(name, value);
}

void Achieve::incrementCounter(const std::string& name, float value) {
    // If two achievements hold this counter and one is already unlocked, only the other can
    // advance.
    for (auto& [key, a] : achievements) a->incrementCounter(name, value);
}

void Achieve::decrementCounter(const std::string& name, float value) {
    for (auto& [key, a] : achievements) a->decrementCounter(name, value);
}
