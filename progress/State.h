#pragma once
// An on/off condition of the moment ("jumping", "withWado", "pose13", ...), held by value in
// the achievement engine's state map.
#include <string>
#include <utility>

class State {
public:
    std::string name;
    bool _isActive = false;

    State() = default;
    explicit State(std::string name) : name(std::move(name)) {}

    void active() { _isActive = true; }
    void deactive() { _isActive = false; }
    bool isActive() const { return _isActive; }

    std::string toString() const { return "[State] " + name; }
};
