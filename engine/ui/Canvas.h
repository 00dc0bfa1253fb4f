#pragma once
// A screen-space canvas: the root of a tree of UI elements drawn over the game.
//
// The canvas covers the screen. Its size in canvas units is the screen size divided by the
// scale factor, which a CanvasScaler on the same object sets (1 without one). Canvas units
// have their origin at the lower-left corner, y up; screen pixels have theirs at the top-left,
// y down. The canvas drives its own RectTransform to its size.
//
// Each frame (see UiSystem) a root canvas lays out every element below it, depth first in
// sibling order, and fills its draw list: every enabled graphic of an active element, with
// its colour's alpha multiplied by the canvas groups above it. Canvases are drawn in
// sorting order, lowest first (ties: the one enabled first). A canvas below another canvas
// is part of the outer canvas's tree and draws nothing by itself. A sliced image becomes up
// to nine quads (see Image).
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class GameObject;
class Image;
class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    Canvas() = default;
    Canvas(const Canvas& other);  // a copy keeps the settings, not the last layout

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Not below another canvas.
    bool isRoot() const;
    // The outermost canvas at or above `object`; nullptr when there is none.
    static Canvas* rootOf(const GameObject& object);

    Vector2 screenSize() const;  // pixels, from the device
    float scaleFactor() const;   // pixels per canvas unit
    Vector2 size() const;        // canvas units
    Vector2 screenToCanvas(Vector2 screenPoint) const;
    Vector2 canvasToScreen(Vector2 canvasPoint) const;
    // Sets the canvas's RectTransform to the current size (a root canvas only).
    void refreshRect();

    // One element as laid out by the last layout() call. The pointers are valid only until
    // the scene changes, so use them straight after layout().
    struct Element {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Affine2D toCanvas;      // the element's own space to canvas units
        UiRect local;           // its rectangle in its own space
        float alpha = 1;        // product of the canvas groups at and above it
        bool blocksRaycasts = true;
        bool interactable = true;
        bool clipped = false;   // below a RectMask2D: only `clip` (screen pixels) shows
        Rect2D clip;
        Vector2 toScreen(Vector2 localPoint, const Canvas& canvas) const;
        Rect2D screenBounds(const Canvas& canvas) const;
    };
    // Lays out every active element below this canvas now, in draw order.
    const std::vector<Element>& layout();
    const std::vector<Element>& elements() const { return elements_; }
    // layout() and then the draw list.
    void rebuild();
    const DrawList2D& drawList() const { return drawList_; }

    // The element hit at a screen point, searched from the top of the draw order: the first
    // enabled raycast-target graphic whose rectangle (and clipping) contains the point and
    // whose canvas groups block raycasts. Lays out first.
    GameObject* raycast(Vector2 screenPoint);

private:
    void fill();
    template <class Place>
    void fillSliced(const Image& image, const UiRect& r, const DrawItem2D& base, Place& place);

    std::vector<Element> elements_;
    DrawList2D drawList_;
};

}  // namespace engine
