/*
 * Turns pointer, focus and interactability changes into one visual state, shown as a tint and a
 * focus graphic. Pointer events and state setters store flags and then call refreshTint, which
 * gets the state from currentState and paints the matching colour; currentState first asks
 * isInteractable, which searches up the hierarchy. A canvas group's change does not call in here,
 * so the refresh in lateUpdate picks it up. The focus graphic follows selected_ alone, whatever
 * the tint shows.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    refreshTint();
}

// Walks from this object to the root and stops at the first enabled group that blocks. A group
// with ignoreParentGroups hides a blocking group on its parent, but never the widget's own flag.
bool Selectable::isInteractable() const {
    if (!interactable_) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            const CanvasGroup* g = c->isAlive() ? detail::componentAs<CanvasGroup>(*c) : nullptr;
            if (!g || !g->enabled()) continue;
            if (!g->interactable) return false;
            // Only marks the stop, so that other groups on this same object are still asked before
            // the walk ends.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

// The order of the tests is the priority: a selected widget under the pointer is Selected, not
// Highlighted, and Disabled hides every other state.
Selectable::SelectionState Selectable::currentState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic.reset(getComponent<Graphic>());
    showFocus();
}

void Selectable::onEnable() {
    refreshTint();
    showFocus();
}

void Selectable::onDisable() {
    // Cleared so that the widget does not come back pressed or highlighted; selected_ is kept, and
    // onEnable shows the focus graphic from it.
    pointerDown_ = pointerInside_ = false;
    auto reset = [](Graphic* g) {
        g->setTint(Color::white());
        g->setGreyed(false);
    };
    if (Graphic* g = targetGraphic.get()) reset(g);
    if (tintChildren)
        for (Graphic* c : gameObject().getComponentsInChildren<Graphic>(true)) reset(c);
}

void Selectable::showFocus() {
    if (Graphic* f = focusGraphic.get()) f->setEnabled(selected_);
}

void Selectable::refreshTint() {
    Graphic* g = targetGraphic.get();
    if (transition != Transition::ColorTint || (!g && !tintChildren)) return;
    Color c = colors.normalColor;
    switch (currentState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    c = c * colors.colorMultiplier;
    const bool grey = colors.greyWhenDisabled && currentState() == SelectionState::Disabled;
    if (g) {
        g->setTint(c);
        g->setGreyed(grey);
    }
    if (!tintChildren) return;
    Graphic* focus = focusGraphic.get();
    gameObject().forEachComponentInChildren<Graphic>(true, [&](Graphic* child) {
        // The target has its tint already, and the focus graphic keeps its own colour.
        if (child != g && child != focus) {
            child->setTint(c);
            child->setGreyed(grey);
        }
    });
}

bool Selectable::handlesPointer(PointerEventType type) const {
    return type == PointerEventType::PointerEnter || type == PointerEventType::PointerExit ||
           type == PointerEventType::PointerDown || type == PointerEventType::PointerUp;
}

// Flags are recorded even while the widget is not interactable, so the state is right as soon as
// it becomes so.
void Selectable::onPointerEvent(PointerEventType type, PointerEvent&) {
    switch (type) {
        case PointerEventType::PointerEnter: pointerInside_ = true; break;
        case PointerEventType::PointerExit: pointerInside_ = false; break;
        case PointerEventType::PointerDown: pointerDown_ = true; break;
        case PointerEventType::PointerUp: pointerDown_ = false; break;
        default: break;
    }
    refreshTint();
}

// Leaves selected_ alone; that changes only in setSelectedState, which EventSystem can reach as a
// friend.
void Selectable::select() {
    if (EventSystem* es = EventSystem::current()) es->setSelected(&gameObject());
}

void Selectable::setSelectedState(bool on) {
    selected_ = on;
    refreshTint();
    showFocus();
}

}  // namespace engine
