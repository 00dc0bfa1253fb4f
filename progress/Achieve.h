#pragma once
// The achievement engine: named states that the run switches on and off, and named
// achievements whose counters the run advances by name. Gameplay code never knows which
// achievements listen; the active quests are the achievements.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "progress/Achievement.h"
#include "progress/Counter.h"
#include "progress/State.h"

class Achieve {
public:
    engine::OrderedMap<std::string, State> states;                               // in definition order
    engine::OrderedMap<std::string, std::unique_ptr<Achievement>> achievements;  // in definition order

    // The engine of the current world, created empty on first use.
    static Achieve* GetInstance();

    void defineState(const std::string& name);
    void activeState(const std::string& name);
    void deactiveState(const std::string& name);
    bool isActiveState(const std::string& name) const;
    void resetAllStates();

    // Creates the achievement unless one of that name exists (an existing one keeps its states).
    void defineAchievement(const std::string& name, const std::string& description,
                           const std::vector<std::string>& statesList);
    void defineCounter(const std::string& achievement, const std::string& name, float initialValue,
                       Counter::Activation activation, float activationValue);
    bool checkAchievement(const std::string& achievementName) const;
    // Replaces `values` with the achievement's counter values (empty for an unknown name).
    void getAchievementValues(const std::string& name, engine::OrderedMap<std::string, float>& values) const;
    void setAchievementCounterValue(const std::string& achievement, const std::string& name, float value);
    void ResetAchievementCounters(const std::string& achievement);
    // Removes every achievement; the states stay.
    void ClearDefinitions();
    std::string GetAchievementCountersProgress(const std::string& achievement) const;
    float GetAchievementCountersPerCent(const std::string& achievement) const;

    // Broadcasts to every achievement holding a counter of that name, in definition order,
    // each through its own progress gate.
    void setCounterValue(const std::string& name, float value);
    void incrementCounter(const std::string& name, float value);
    void decrementCounter(const std::string& name, float value);

    // The achievement of that name, or nullptr.
    Achievement* findAchievement(const std::string& name);
    const Achievement* findAchievement(const std::string& name) const;

private:
    template <class F> void changeState(const std::string& name, F&& change);
};
