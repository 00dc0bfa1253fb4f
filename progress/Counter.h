#pragma once
// A named float counter of an achievement and the rule that makes it pass. Held by value in
// its achievement's counter map.
#include <cstdint>
#include <string>

class Counter {
public:
    // Stored as a plain 32-bit code: a code outside this list is kept as it is and never passes.
    enum Activation : std::int32_t {
        ACTIVE_IF_EQUALS_TO = 0,
        ACTIVE_IF_DIFERENT_TO = 1,
        ACTIVE_IF_GREATER_OR_EQUALS_TO = 2,
        ACTIVE_IF_LESS_OR_EQUALS_TO = 3,
        ACTIVE_IF_GREATER_THAN = 4,
        ACTIVE_IF_LESS_THAN = 5,
    };

    std::string name;
    float initialValue = 0;
    float value = 0;
    Activation active = ACTIVE_IF_EQUALS_TO;
    float activeValue = 0;

    Counter() = default;
    Counter(std::string name, float initialValue, Activation active, float activeValue);

    // The value rounded down, saturated to the int range (0 for NaN).
    int GetIntProgress() const;
    // Value divided by the activation value (unclamped).
    float GetPerCentProgress() const;
    void reset() { value = initialValue; }
    // Whether the value satisfies the activation rule (exact float comparison).
    bool isActive() const;
    void setValue(float v) { value = v; }
    void incrementValue(float v) { value += v; }
    void dencrementValue(float v) { value -= v; }
    float getValue() const { return value; }

    std::string toString() const { return "[Counter] " + name; }
};
