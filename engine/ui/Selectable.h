#pragma once
// The base of the widgets the player works (buttons, sliders, toggles): whether it takes
// input, its colour tint per state, and its part in focus navigation (gamepad or remote).
//
// A selectable is interactable when its own flag is set and no canvas group above it says
// otherwise. A non-interactable one still catches the pointer (nothing behind it is hit) but
// ignores it.
//
// The state shows as a tint of the target graphic (and, with tintChildren, of every graphic
// below the widget: its label and icon dim with it when it is disabled). The tint may exceed 1
// (a lighter look under a hovering mouse). While the widget has
// the focus its focus graphic (a ring around it) is shown, so that a player on keys or a pad
// always sees where the focus is.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

enum class MoveDirection { Left, Right, Up, Down };

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    // Disabled, the tinted graphics are also drawn grey (Graphic::greyed): a widget that cannot
    // be used reads as such whatever its colour.
    bool greyWhenDisabled = false;
};

class Selectable : public Component, public PointerHandler {
public:
    enum class Transition { None, ColorTint };
    enum class Navigation { Automatic, None };  // None: never focused by move()
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Navigation navigation = Navigation::Automatic;
    Ref<Graphic> targetGraphic;  // the graphic tinted; the object's own graphic by default
    Ref<Graphic> focusGraphic;   // enabled only while this widget has the focus
    bool tintChildren = false;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isInteractable() const;
    SelectionState currentState() const;
    bool isSelected() const { return selected_; }
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override { refreshTint(); }

    bool handlesPointer(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;

    // Focus navigation: a move while this is selected; true when the widget used it itself
    // (a slider's arrows change its value) so focus stays.
    virtual bool onMove(MoveDirection) { return false; }
    // The submit button while this is selected.
    virtual void onSubmit() {}
    // Makes this the event system's selected widget.
    void select();

    void refreshTint();

private:
    void showFocus();
    friend class EventSystem;
    void setSelectedState(bool on);

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;
};

}  // namespace engine
