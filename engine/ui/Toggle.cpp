/*
 * Holds an on/off state and keeps its graphic and its group in step with it. Clicks and submits
 * pass through flip(), which checks interactability first, while the code setters call set()
 * directly; either way set() applies the group's rule before changing anything. Enabling the
 * toggle joins it to its group and disabling takes it out, though group_ is kept for the next
 * enable.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->unregisterToggle(*this);
    group_.reset(group);
    // An inactive toggle only remembers the group here; onEnable() registers it later.
    if (group && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (isOn_) group->notifyToggleOn(*this, true);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = group_.get()) {
        g->registerToggle(*this);
        if (isOn_) g->notifyToggleOn(*this, true);
    }
    updateGraphic();
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group_.get()) g->unregisterToggle(*this);
    Selectable::onDisable();
}

void Toggle::set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The one toggle that is on in a group that must keep one stays on.
    if (!on && grouped && isOn_ && !g->allowSwitchOff) {
        bool another = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn()) another = true;
        if (!another) return updateGraphic();
    }
    if (on == isOn_) return updateGraphic();
    isOn_ = on;
    updateGraphic();
    // isOn_ must already be true here. If A is on and B is switched on, the group calls set(false)
    // on A, which finds B on and so gives way. A's event comes before B's.
    if (on && grouped) g->notifyToggleOn(*this, notify);
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::flip() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    set(!isOn_, true);
}

void Toggle::updateGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

bool Toggle::handlesPointer(PointerEventType type) const {
    return type == PointerEventType::PointerClick || Selectable::handlesPointer(type);
}

void Toggle::onPointerEvent(PointerEventType type, PointerEvent& event) {
    if (type == PointerEventType::PointerClick)
        flip();
    else
        Selectable::onPointerEvent(type, event);
}

}  // namespace engine
