#pragma once
// A set of toggles of which at most one is on: turning one on turns the others off. Unless
// allowSwitchOff is set, the toggle that is on cannot be turned off by clicking it. The group
// never turns a toggle on by itself.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    ToggleGroup();
    ToggleGroup(const ToggleGroup& other);  // members re-register themselves
    ~ToggleGroup() override;

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;  // those that are on
    std::vector<Toggle*> toggles() const;        // every member
    void setAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void registerToggle(Toggle& t);
    void unregisterToggle(const Toggle& t);
    void notifyToggleOn(const Toggle& t, bool sendCallback);

    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
