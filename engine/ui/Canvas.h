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
//
// Most frames change nothing on a canvas, or one text or one moving panel, so the canvas
// keeps what it worked out: the tree of elements with their components (made again when an
// object of it is activated, deactivated, destroyed, gains or loses a component or a child),
// each element's placement (worked out again when its RectTransform, its Transform's local
// pose, its parent's placement or the screen changed) and the draw list (filled again when
// any placement, canvas group, mask or graphic changed). The result is the same as working
// everything out afresh each frame.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class CanvasGroup;
class CanvasScaler;
class GameObject;
class Graphic;
class Image;
class Outline;
class RectMask2D;
class RectTransform;
class Text;
class Transform;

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
    // Changes whenever rebuild() gives the draw list new contents.
    std::uint64_t drawVersion() const { return drawVersion_; }
    // The items of drawList() that changed since the last call: [from, to), all of them
    // when the list was filled afresh (its length may then differ too).
    struct ItemRange {
        std::size_t from = 0, to = 0;
    };
    ItemRange takeChangedItems();

    // The element hit at a screen point, searched from the top of the draw order: the first
    // enabled raycast-target graphic whose rectangle (and clipping) contains the point and
    // whose canvas groups block raycasts. Lays out first.
    GameObject* raycast(Vector2 screenPoint);

private:
    // An object the element tree was made from: while it lives, keeps its active flag and
    // its make-up, the tree holds.
    struct Watch {
        Ref<GameObject> object;
        std::uint64_t makeup = 0;
        bool activeSelf = false;
    };
    // What a graphic was last drawn from.
    struct GraphicPart {
        Graphic* graphic = nullptr;
        Image* image = nullptr;  // or
        Text* text = nullptr;
        bool enabled = false;
        Color color, tint;
        bool greyed = false;
        std::string sprite;  // the image's
        int type = 0, fillMethod = 0, fillOrigin = 0;
        Rect2D uv;
        std::array<float, 4> sliceBorder{}, sliceSize{};
        float fillAmount = 0;
        std::string words, font;  // the text's
        float fontSize = 0;
        int align = 0;
        bool fit = false;
        bool changed = true;  // since the draw list was filled
        // Its items in the draw list.
        std::uint32_t first = 0, count = 0;
    };
    struct Inherited {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
        bool clipped = false;
        Rect2D clip;
    };
    // One element of the tree: its components, in component order, as ranges of the lists
    // below, and what its placement was last worked out from.
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Transform* transform = nullptr;
        int parent = -1;
        std::uint32_t groups = 0, groupsEnd = 0;
        std::uint32_t masks = 0, masksEnd = 0;
        std::uint32_t graphics = 0, graphicsEnd = 0;
        std::uint32_t outlines = 0, outlinesEnd = 0;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        std::uint64_t poseStamp = 0;
        bool moved = false;       // placed again in this layout
        bool changed = true;      // placed, faded or clipped otherwise since the draw list was filled
        Inherited below;          // what its children inherit
        // The outline its texts were last drawn with.
        bool outlined = false;
        Color outlineColor;
        Vector2 outlineDistance;
    };

    static void fitRect(RectTransform& rect, Vector2 size);
    bool treeHolds() const;
    void makeTree();
    void addNode(GameObject& o, int parent);
    void place(Node& n, Element& e, const Element* parent);
    void noteGraphics();
    void refill();
    void fillAll();
    // The items of one graphic, from the `used`-th item of `list` on.
    void emitGraphic(const Element& e, const Node& n, const GraphicPart& part, DrawList2D& list,
                     std::size_t& used) const;
    void noteChanged(std::size_t from, std::size_t to);

    std::vector<Element> elements_;
    DrawList2D drawList_;
    DrawList2D scratch_;  // one graphic's items, filled again
    std::uint64_t drawVersion_ = 0;
    ItemRange changedItems_;

    std::vector<Node> nodes_;  // parallel to elements_
    std::vector<Watch> watches_;
    std::vector<CanvasGroup*> groups_;
    std::vector<RectMask2D*> masks_;
    std::vector<GraphicPart> graphics_;
    // The parts of the tree before the last one was made, whose texts' room the new parts
    // take over: a tree is made afresh whenever an element comes or goes, and sprite names
    // and captions too long to live inside a string would otherwise each cost the heap.
    std::vector<GraphicPart> spareGraphics_;
    std::size_t spareTaken_ = 0;
    std::vector<Outline*> outlines_;
    bool haveTree_ = false;
    bool refillAll_ = true;  // the tree or the scale changed since the draw list was filled
    Vector2 laidOutScreen_{-1, -1};
    float laidOutScale_ = -1;
};

}  // namespace engine
