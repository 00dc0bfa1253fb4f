#pragma once
// An on/off switch. A click (or submit) flips it when interactable; onValueChanged is raised
// with the new state whenever it changes (from code as well; setIsOnWithoutNotify does not).
// `graphic` (a check mark) is enabled while the toggle is on.
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    void onEnable() override;
    void onDisable() override;

    bool handlesPointer(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;
    void onSubmit() override { flip(); }

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void flip();
    void updateGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
