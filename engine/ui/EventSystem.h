#pragma once
// Routes pointer input and focus navigation to the UI.
//
// Pointer feed (screen pixels, origin at the top-left): pointerDown, pointerMove, pointerUp,
// pointerCancel, one pointer per id (touches, the mouse). Each call is handled at once:
// - the pointer hits the top-most raycast-target graphic under it (see Canvas::raycast),
//   searching canvases from the highest sorting order;
// - down goes to the nearest handler of PointerDown from the hit object up (or, lacking one,
//   the nearest click handler becomes the pressed object), and the nearest drag handler is
//   offered InitializePotentialDrag;
// - a move further than dragThreshold from the press (at once, for a handler that clears
//   useDragThreshold) begins a drag: BeginDrag, then Drag on every move. A drag taken by
//   another object than the pressed one releases the press (PointerUp), so no click follows;
// - up sends PointerUp to the pressed object, PointerClick when the pointer is released over
//   the same click handler that it pressed, then EndDrag if it was dragging;
// - enter and exit follow the objects under the pointer while it is down, and under a mouse
//   that hovers (pointerHover: a pointer that is up; its press takes over what it hovers).
// A scene load that a handler asks for waits until the event is delivered (World::SceneLoadHold),
// so the handlers still running are not destroyed under it.
// Focus navigation (gamepad, remote): selected(), move(direction) picks the nearest
// interactable selectable in that direction by screen rectangle, submit() works the selected
// one (a button clicks). Widgets drawn at no size (a closed popup scaled to zero) are never
// picked.
//
// Focus layers: a screen pushes a layer for itself and each popup pushes one while it is open.
// A modal layer keeps the focus inside its root: while it is the top modal layer, move() only
// picks widgets below it, and a focus left outside it is taken into it. back() (Escape, the
// pad's B) runs the back handler of the top layer that has one: a popup closes, a screen goes
// back. A layer whose root is inactive sits out until it is active again; one whose root is
// destroyed is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Canvas;
class GameObject;
class World;

class EventSystem : public Component {
public:
    // The newest event system of the current world; nullptr when there is none.
    static EventSystem* current();
    // The world's event system, made (as "EventSystem", kept across scenes) when there is none.
    static EventSystem& ensure(World& world);

    float dragThreshold = 10;  // pixels
    Ref<GameObject> firstSelected;  // taken by the first move() when nothing is selected

    void awake() override;

    void pointerDown(int id, Vector2 position);
    void pointerMove(int id, Vector2 position);
    void pointerUp(int id, Vector2 position);
    // The pointer is gone (a cancelled touch): the press ends without a click.
    void pointerCancel(int id);
    bool isPointerDown(int id) const;
    // Whether the press of a pointer that is down went to a widget (a click, press or drag
    // handler): what the UI took is not for the game behind it.
    bool isPointerTaken(int id) const;
    // A pointer that is up moved to `position` (a mouse over the window): the widgets under
    // it get enter and exit, so that they can show that they are under it. Ignored while the
    // pointer is down. pointerHoverEnd: it left (exits for everything it was over).
    void pointerHover(int id, Vector2 position);
    void pointerHoverEnd(int id);

    // The top-most raycast target under a screen point, over every canvas.
    GameObject* raycast(Vector2 position) const;
    bool isPointerOverUi(Vector2 position) const { return raycast(position) != nullptr; }

    GameObject* selected() const { return selected_.get(); }
    void setSelected(GameObject* object);
    // True when the focus moved (or the selected widget used the move itself).
    bool move(MoveDirection direction);
    // True when a selected, interactable widget took the submit.
    bool submit();
    // Gives the focus to the default widget when nothing has it: the top modal layer's first
    // widget, else the top layer's, else firstSelected, else the first one found. False when
    // nothing can take it (or something has it already).
    bool selectDefault();

    // --- focus layers ---
    struct LayerOptions {
        bool modal = true;
        std::function<void()> onBack;     // none: back() passes on to the layers beneath
        GameObject* firstSelected = nullptr;  // where the focus goes first in this layer
    };
    using LayerId = std::uint64_t;
    // Pushes a layer on top. When the focus is in use (something is selected) and the layer is
    // modal, the focus moves to its first widget at once.
    LayerId pushLayer(GameObject& root, LayerOptions options);
    // Removes the layer; the focus goes back to where it was before the layer came, when it
    // was inside the layer (or nowhere) and that widget can still take it.
    void removeLayer(LayerId id);
    bool hasLayer(LayerId id) const;
    // Runs the back handler of the top live layer that has one; false when none did.
    bool back();
    // The root of the top live modal layer; nullptr when none is open.
    GameObject* focusRoot() const;
    // Whether any live layer is open (a screen or a popup that takes keys).
    bool hasLayers() const;

private:
    struct Layer {
        LayerId id = 0;
        Ref<GameObject> root;
        bool modal = true;
        std::function<void()> onBack;
        Ref<GameObject> first;
        Ref<GameObject> previous;  // selected when the layer came
    };
    static bool live(const Layer& layer);
    const Layer* topLayer(bool modalOnly) const;
    std::vector<GameObject*> candidates(std::vector<Rect2D>* rects) const;
    struct Pointer {
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        std::vector<Ref<GameObject>> hovered;
    };
    PointerEvent eventFor(int id, const Pointer& p, Vector2 delta) const;
    void updateHover(Pointer& p, GameObject* hit, PointerEvent& e);
    void release(int id, Vector2 position, bool cancelled);

    std::map<int, Pointer> pointers_;
    std::map<int, std::vector<Ref<GameObject>>> hovering_;  // pointers that are up
    // The node of the last pointer released, kept for the next press: a tap must not cost
    // the heap a node.
    std::map<int, Pointer>::node_type sparePointer_;
    mutable std::vector<Canvas*> canvasScratch_;  // raycast's, kept for its room
    Ref<GameObject> selected_;
    std::vector<Layer> layers_;
    LayerId nextLayer_ = 1;
};

}  // namespace engine
