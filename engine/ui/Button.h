#pragma once
// A button: a click (or submit while focused) raises onClick when it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Raises onClick when the button is active and interactable.
    void press();

    bool handlesPointer(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;
    void onSubmit() override { press(); }
};

}  // namespace engine
