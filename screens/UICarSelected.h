#pragma once
// What the garage knows of one cart model on its turntable: its number, its skill stars,
// the pieces it needs and has, its name and whether it was taken into use.
#include <string>

#include "engine/scene/Behaviour.h"

class UICarSelected : public engine::Behaviour {
public:
    int index = -1;  // the cart's number (CarType): -1 the shopping cart
    std::string name;
    int order = 0;
    int speed = 0, jump = 0, nuts = 0, tricks = 0, acceleration = 0, speedRotation = 0, speedOutMud = 0;
    int amountToUnlock = 0;  // 0 or less: free
    int actualAmount = 0;
    std::string nameIndex;   // string id of its name
    bool bought = false;

    // The stars of skill row r (0-6: speed, jump, nuts, tricks, acceleration, spin, mud).
    int rating(int row) const;
    // Free, or all its pieces collected.
    bool unlocked() const { return amountToUnlock <= 0 || actualAmount >= amountToUnlock; }
};
