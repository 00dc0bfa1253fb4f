/*
 * Turns pointer clicks into onClick through press(), which does nothing while the button is
 * inactive or not interactable, and leaves the other pointer events to Selectable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

bool Button::handlesPointer(PointerEventType type) const {
    return type == PointerEventType::PointerClick || Selectable::handlesPointer(type);
}

void Button::onPointerEvent(PointerEventType type, PointerEvent& event) {
    if (type == PointerEventType::PointerClick)
        press();
    else
        Selectable::onPointerEvent(type, event);
}

}  // namespace engine
