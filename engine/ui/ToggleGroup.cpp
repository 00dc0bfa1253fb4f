/*
 * Tracks the member toggles and switches the others off when one comes on. Toggles register and
 * unregister themselves, and the group changes them only through Toggle::set, which in turn reads
 * toggles() to decide whether the last one may go off. References that no longer resolve are
 * skipped when listing and dropped on the next unregister.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

namespace engine {

ToggleGroup::ToggleGroup() = default;
ToggleGroup::ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}
ToggleGroup::~ToggleGroup() = default;

void ToggleGroup::registerToggle(Toggle& t) {
    for (auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::unregisterToggle(const Toggle& t) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) out.push_back(t);
    return out;
}

bool ToggleGroup::anyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::notifyToggleOn(const Toggle& on, bool sendCallback) {
    for (Toggle* t : toggles())
        if (t != &on) t->set(false, sendCallback);
}

void ToggleGroup::setAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    // Without this, set(false) would refuse to turn off the last toggle that is on. Callbacks
    // raised in the loop see the flag as true.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->set(false, sendCallback);
    allowSwitchOff = keep;
}

}  // namespace engine
