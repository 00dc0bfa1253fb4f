/*
 * Turns the objects under a root canvas into a flat list of placed elements and then into draw
 * items in screen pixels, redoing what changed since the last pass. rebuild() places the elements,
 * compares each graphic with its remembered state, and rewrites the items that were marked. nodes_
 * and elements_ share one index, with parents ahead of their children, and each node holds begin
 * and end indices into the shared component lists. Change marks build up until refill() uses and
 * clears them, so raycast() can run a layout between rebuilds without losing any. Canvas units
 * count y up from the bottom, screen pixels down from the top.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Mathf.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Rectangles that do not meet give a zero size, never a negative one: x ranges 0 to 10 and 20 to
// 30 give x0 = 20, x1 = 10 and a width of max(0, -10) = 0. emitGraphic() takes such a clip to mean
// that nothing shows.
Rect2D intersect(const Rect2D& a, const Rect2D& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixels: anything drawn smaller than this is not drawn at all.
constexpr float kSmallest = 0.01f;

// All four edges count as inside.
bool inside(const Rect2D& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// Bit for bit: a value that keeps its bits gives the same layout, and one that changes them
// (even 0 to -0) is worked out again.
template <class T>
bool same(const T& a, const T& b) {
    // T has to be a plain type without padding, since memcmp reads every byte. A NaN that keeps
    // its bits counts as unchanged, where == would report a change on each pass.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Copies `from` into `to` and tells whether that changed it.
template <class T>
bool takeOver(T& to, const T& from) {
    if (same(to, from)) return false;
    to = from;
    return true;
}
// Strings need their own overload: the bytes of a std::string object are its bookkeeping, not its
// text. Overload resolution prefers this one to the template.
bool takeOver(std::string& to, const std::string& from) {
    if (to == from) return false;
    to = from;
    return true;
}

// Goes field by field, so only these four values decide.
bool sameRect(const Rect2D& a, const Rect2D& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
}

// The first enabled component of the list's range.
// Draw versions are unique across canvases, so that a canvas made where another one was
// never passes for it.
std::uint64_t nextDrawVersion() {
    // Counts up before returning, so the first version handed out is 1 and 0 never is.
    static std::uint64_t last = 0;
    return ++last;
}

// `end` is exclusive, and an empty range gives nullptr. The lists are filled in component order,
// so when an object has several groups, masks or outlines only the first enabled one takes effect.
template <class T>
T* firstEnabled(const std::vector<T*>& list, std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i)
        if (list[i]->enabled()) return list[i];
    return nullptr;
}

}  // namespace

// Only the settings are copied. The cached nodes, watches and graphics point at the other canvas's
// objects, so the copy has to build its own on its first layout().
Canvas::Canvas(const Canvas& other) : Component(other), sortingOrder(other.sortingOrder) {}

void Canvas::awake() {
    // layout() and addNode() both give up on an object without a RectTransform, so the canvas
    // makes sure it has one.
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
    refreshRect();
}

void Canvas::onEnable() { UiSystem::of(gameObject().world()).add(*this); }

// The system is asked for as a pointer and may be absent, in which case there is nothing to leave.
void Canvas::onDisable() {
    if (auto* s = gameObject().world().system<UiSystem>()) s->remove(*this);
}

// A canvas with another canvas anywhere above it is not a root: its layout() stays empty, and its
// objects are placed as part of the root's tree. Whether the upper canvas is enabled is not asked.
bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

// Walks from the object itself to the top and keeps overwriting `found`, so the outermost canvas
// wins. Gives nullptr when there is none.
Canvas* Canvas::rootOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

Vector2 Canvas::screenSize() const {
    const Device& d = gameObject().world().service<Device>();
    return {static_cast<float>(d.screenWidth()), static_cast<float>(d.screenHeight())};
}

// Screen pixels per canvas unit. Others divide by this, so a zero, negative, infinite or NaN scale
// is replaced by 1; NaN fails the `s > 0` test.
float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = getComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->scaleFor(screenSize()) : 1.0f;
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

// The y axis flips here. On a 1080 pixel high screen at scale 2, the screen point (200, 80)
// becomes (100, 500), and canvasToScreen() takes it back.
Vector2 Canvas::screenToCanvas(Vector2 p) const {
    float s = scaleFactor();
    return {p.x / s, (screenSize().y - p.y) / s};
}

Vector2 Canvas::canvasToScreen(Vector2 p) const {
    float s = scaleFactor();
    return {p.x * s, screenSize().y - p.y * s};
}

// A nested canvas is left alone, because its rectangle is set by its own anchors within its
// parent.
void Canvas::refreshRect() {
    if (!isRoot()) return;
    if (RectTransform* r = getComponent<RectTransform>()) fitRect(*r, size());
}

// Overwrites whatever the rectangle held. A 960 by 540 canvas gets its middle at (480, 270), the
// same point place() uses for the root's matrix.
void Canvas::fitRect(RectTransform& rect, Vector2 sz) {
    RectTransform* r = &rect;
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = sz;
    r->anchoredPosition = sz * 0.5f;
}

Vector2 Canvas::Element::toScreen(Vector2 localPoint, const Canvas& canvas) const {
    return canvas.canvasToScreen(toCanvas.apply(localPoint));
}

// All four corners are taken because under rotation any of them can be the outermost. The result
// is upright, so a rotated element gives a box larger than itself.
Rect2D Canvas::Element::screenBounds(const Canvas& canvas) const {
    return boundsOf({toScreen(local.min(), canvas), toScreen({local.xMin(), local.yMax()}, canvas),
                     toScreen(local.max(), canvas), toScreen({local.xMax(), local.yMin()}, canvas)});
}

// Tells whether nodes_ and the component lists still match the scene. Their plain pointers may be
// followed only after this has returned true or the tree has been made again.
bool Canvas::treeHolds() const {
    for (const Watch& w : watches_) {
        const GameObject* o = w.object.get();
        if (!o) {
            // An object that was inactive when watched added no nodes, so its destruction leaves
            // the tree valid.
            if (w.object.ptrUnchecked() && w.activeSelf) return false;  // destroyed since
            continue;
        }
        if (o->activeSelf() != w.activeSelf || o->makeupVersion() != w.makeup) return false;
    }
    return true;
}

void Canvas::makeTree() {
    nodes_.clear();
    watches_.clear();
    groups_.clear();
    masks_.clear();
    // The old parts are set aside so that addNode() can reuse the memory of their strings. What
    // the swap brings into graphics_ is older still and is cleared below.
    spareGraphics_.swap(graphics_);
    spareTaken_ = 0;
    graphics_.clear();
    outlines_.clear();
    GameObject& root = gameObject();
    // addNode() adds watches for children only, so the root's is added here.
    watches_.push_back({Ref<GameObject>(&root), root.makeupVersion(), root.activeSelf()});
    addNode(root, -1);
}

// Depth first in sibling order, as the elements are laid out and drawn.
void Canvas::addNode(GameObject& o, int parent) {
    // Returning here drops the whole subtree. The object itself is already being watched by the
    // caller, so turning it on later makes the tree afresh.
    if (!o.isAlive() || !o.activeSelf()) return;
    RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) return;
    Node n;
    n.object = &o;
    n.rect = rt;
    n.transform = &o.transform();
    n.parent = parent;
    auto index = [](const auto& list) { return static_cast<std::uint32_t>(list.size()); };
    // The begin indices are taken before this object's components are added and the end indices
    // after, with the children visited only later. Each range is therefore contiguous and holds
    // this object's own components alone.
    n.groups = index(groups_);
    n.masks = index(masks_);
    n.graphics = index(graphics_);
    n.outlines = index(outlines_);
    for (const auto& c : o.components()) {
        if (!c->isAlive()) continue;
        if (auto* g = detail::componentAs<CanvasGroup>(*c)) groups_.push_back(g);
        if (auto* m = detail::componentAs<RectMask2D>(*c)) masks_.push_back(m);
        if (auto* l = detail::componentAs<Outline>(*c)) outlines_.push_back(l);
        if (auto* g = detail::componentAs<Graphic>(*c)) {
            GraphicPart part;
            if (spareTaken_ < spareGraphics_.size()) {
                // Emptied, so the part starts from nothing as a new one does.
                GraphicPart& old = spareGraphics_[spareTaken_++];
                part.sprite = std::move(old.sprite);
                part.words = std::move(old.words);
                part.font = std::move(old.font);
                // Clearing leaves the strings their storage, so taking over texts in
                // noteGraphics() can often do without allocating.
                part.sprite.clear();
                part.words.clear();
                part.font.clear();
            }
            part.graphic = g;
            part.image = detail::componentAs<Image>(*c);
            if (!part.image) part.text = detail::componentAs<Text>(*c);
            graphics_.push_back(std::move(part));
        }
    }
    n.groupsEnd = index(groups_);
    n.masksEnd = index(masks_);
    n.graphicsEnd = index(graphics_);
    n.outlinesEnd = index(outlines_);
    // The node is stored before its children are visited, so a parent's index is always lower than
    // its child's. The single forward loop in layout() depends on that.
    const int self = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    for (Transform* child : o.transform().children()) {
        GameObject& k = child->gameObject();
        // The watch is added before addNode() decides whether to skip the child, so inactive
        // children are watched too.
        watches_.push_back({Ref<GameObject>(&k), k.makeupVersion(), k.isAlive() && k.activeSelf()});
        addNode(k, self);
    }
}

// Where the element lies, from its parent's laid-out rectangle (the root fills the canvas).
void Canvas::place(Node& n, Element& e, const Element* parent) {
    // `local` is the rectangle in the element's own coordinates and toCanvas maps those to canvas
    // units, chained through the parent's matrix. The parent must already be placed in this pass.
    // The root starts from the canvas middle: 1920 by 1080 at scale 2 gives (480, 270).
    const RectTransform& rt = *n.rect;
    if (parent) {
        e.local = rt.rectFor(parent->local.size());
        e.toCanvas = parent->toCanvas * rt.localMatrix(parent->local);
    } else {
        e.local = rt.rectFor({});
        e.toCanvas = Affine2D::translation(laidOutScreen_ / laidOutScale_ * 0.5f);
    }
    // layout() compares against these copies on the next pass. Any field compared there has to be
    // stored here, or a change to it would have the element placed again on every pass.
    n.anchorMin = rt.anchorMin;
    n.anchorMax = rt.anchorMax;
    n.pivot = rt.pivot;
    n.anchoredPosition = rt.anchoredPosition;
    n.sizeDelta = rt.sizeDelta;
    n.poseStamp = n.transform->localPoseStamp();
}

const std::vector<Canvas::Element>& Canvas::layout() {
    // Drops the tree. A refill is asked for only if there was something to drop, so the draw list
    // is emptied once and a canvas that stays without a layout causes no further work.
    auto forget = [&] {
        if (!elements_.empty() || haveTree_) refillAll_ = true;
        elements_.clear();
        nodes_.clear();
        watches_.clear();
        haveTree_ = false;
    };
    if (!isRoot()) {
        forget();
        return elements_;
    }
    const Vector2 screen = screenSize();
    const float s = scaleFactor();
    RectTransform* root = getComponent<RectTransform>();
    if (!root) {
        forget();
        return elements_;
    }
    // Done before the comparisons below, so changes made to the root's rectangle from outside are
    // overwritten first.
    fitRect(*root, screen / s);

    bool all = false;  // every element is placed again
    // A tree made again has fresh nodes with no remembered pose, hence `all`.
    if (!haveTree_ || !treeHolds()) {
        makeTree();
        haveTree_ = true;
        all = true;
    }
    if (!same(screen, laidOutScreen_) || !same(s, laidOutScale_)) {
        laidOutScreen_ = screen;
        laidOutScale_ = s;
        all = true;
    }
    // Only ever set here, not reset, because this pass may come from raycast() and the next
    // refill() still has to see it.
    if (all) refillAll_ = true;
    // Sized before the loop, so the pointers to parent elements stay valid throughout.
    elements_.resize(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node& n = nodes_[i];
        Element& e = elements_[i];
        const Element* parent = n.parent >= 0 ? &elements_[static_cast<std::size_t>(n.parent)] : nullptr;
        const RectTransform& rt = *n.rect;
        const std::uint64_t stamp = n.transform->localPoseStamp();
        // A moved parent moves its whole subtree, and its flag is already up to date because it
        // comes earlier in the list. A stamp of 0 is never taken as unchanged.
        n.moved = all || (parent && nodes_[static_cast<std::size_t>(n.parent)].moved) || stamp == 0 ||
                  stamp != n.poseStamp || !same(rt.anchorMin, n.anchorMin) || !same(rt.anchorMax, n.anchorMax) ||
                  !same(rt.pivot, n.pivot) || !same(rt.anchoredPosition, n.anchoredPosition) ||
                  !same(rt.sizeDelta, n.sizeDelta);
        if (n.moved) {
            e.object = n.object;
            e.rect = n.rect;
            place(n, e, parent);
            n.changed = true;
        }

        // Starts from what the parent passes down. With alpha 0.5 on the parent's group and 0.5 on
        // this one, the element gets 0.25, or 0.5 if this group ignores its parents. Ignoring
        // parent groups does not lift the clip.
        Inherited in = parent ? nodes_[static_cast<std::size_t>(n.parent)].below : Inherited{};
        if (const CanvasGroup* g = firstEnabled(groups_, n.groups, n.groupsEnd)) {
            if (g->ignoreParentGroups) {
                in.alpha = 1;
                in.blocksRaycasts = true;
                in.interactable = true;
            }
            in.alpha *= g->alpha;
            in.blocksRaycasts = in.blocksRaycasts && g->blocksRaycasts;
            in.interactable = in.interactable && g->interactable;
        }
        // Uses |= and not ||, which would stop at the first change and leave the later fields
        // uncopied.
        bool changed = takeOver(e.alpha, in.alpha);
        changed |= takeOver(e.blocksRaycasts, in.blocksRaycasts);
        changed |= takeOver(e.interactable, in.interactable);
        changed |= takeOver(e.clipped, in.clipped);
        if (!sameRect(e.clip, in.clip)) {
            e.clip = in.clip;
            changed = true;
        }
        if (changed) n.changed = true;
        // Comes after the element has taken its own clip, so a mask cuts its descendants and not
        // itself. Nested masks narrow the clip to their overlap, in screen pixels.
        if (firstEnabled(masks_, n.masks, n.masksEnd)) {
            Rect2D own = e.screenBounds(*this);
            in.clip = in.clipped ? intersect(in.clip, own) : own;
            in.clipped = true;
        }
        n.below = in;
    }
    return elements_;
}

// The order matters: noteGraphics() walks the nodes that layout() brings up to date, and refill()
// acts on the marks of both and then clears them.
void Canvas::rebuild() {
    layout();
    noteGraphics();
    refill();
}

// Brings every graphic's remembered state up to date, marking what changed.
void Canvas::noteGraphics() {
    for (Node& n : nodes_) {
        for (std::uint32_t i = n.graphics; i < n.graphicsEnd; ++i) {
            GraphicPart& p = graphics_[i];
            const Graphic& g = *p.graphic;
            bool changed = takeOver(p.enabled, g.enabled());
            if (p.enabled) {  // a disabled graphic is drawn from nothing else
                changed |= takeOver(p.color, g.color());
                changed |= takeOver(p.tint, g.tint());
                changed |= takeOver(p.greyed, g.greyed());
                if (const Image* image = p.image) {
                    changed |= takeOver(p.sprite, image->sprite());
                    changed |= takeOver(p.type, static_cast<int>(image->type));
                    changed |= takeOver(p.fillMethod, static_cast<int>(image->fillMethod));
                    changed |= takeOver(p.fillOrigin, image->fillOrigin);
                    if (!sameRect(p.uv, image->uvRect)) {
                        p.uv = image->uvRect;
                        changed = true;
                    }
                    changed |= takeOver(p.sliceBorder, image->sliceBorder);
                    changed |= takeOver(p.sliceSize, image->sliceSize);
                    changed |= takeOver(p.fillAmount, image->fillAmount());
                } else if (const Text* text = p.text) {
                    changed |= takeOver(p.words, text->text());
                    changed |= takeOver(p.font, text->font());
                    changed |= takeOver(p.fontSize, text->fontSize());
                    changed |= takeOver(p.align, static_cast<int>(text->alignment()));
                    changed |= takeOver(p.fit, text->bestFit());
                }
            }
            if (changed) p.changed = true;
        }
        // The outline is remembered on the node, so a change to it marks every graphic of the
        // object.
        const Outline* o = firstEnabled(outlines_, n.outlines, n.outlinesEnd);
        bool changed = takeOver(n.outlined, o != nullptr);
        if (o) {
            changed |= takeOver(n.outlineColor, o->effectColor);
            changed |= takeOver(n.outlineDistance, o->effectDistance);
        }
        if (changed) n.changed = true;
    }
}

namespace {
// The next item of `list`, as a new one, keeping the room its texts had.
DrawItem2D& emit(DrawList2D& list, std::size_t& used) {
    // Slots past `used` are kept and reused, and a caller takes its item back by lowering `used`.
    // The reference is good only until the next call, which may grow the vector. The strings are
    // moved out first because the reset would otherwise discard their storage.
    if (used == list.items.size()) list.items.emplace_back();
    DrawItem2D& item = list.items[used++];
    std::string sprite = std::move(item.sprite), text = std::move(item.text), font = std::move(item.font);
    item = DrawItem2D{};
    sprite.clear();
    text.clear();
    font.clear();
    item.sprite = std::move(sprite);
    item.text = std::move(text);
    item.font = std::move(font);
    return item;
}

// A sliced image: up to nine quads, the corners at their drawn size.
template <class Place>
void emitSliced(const Image& image, const UiRect& r, Color color, Place& place, DrawList2D& list, std::size_t& used) {
    const Rect2D& uv = image.uvRect;
    const auto& border = image.sliceBorder;
    // Sizes below zero count as no border.
    float left = std::max(0.0f, image.sliceSize[0]), bottom = std::max(0.0f, image.sliceSize[1]);
    float right = std::max(0.0f, image.sliceSize[2]), top = std::max(0.0f, image.sliceSize[3]);
    float w = std::fabs(r.width), h = std::fabs(r.height);
    // Borders that do not fit shrink together.
    if (left + right > w && left + right > 0) {
        // With a width of 30 and borders of 20 and 20, k is 0.75 and both become 15. The middle
        // column is then 0 wide and is skipped below.
        float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > h && bottom + top > 0) {
        float k = h / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + w - right, r.x + w};
    const float ys[4] = {r.y, r.y + bottom, r.y + h - top, r.y + h};
    auto clamp01 = [](float f) { return Mathf::Clamp01(f); };
    // Borders are fractions of the image's uv rectangle, held to 0 to 1. For a uv range of 0 to 1
    // with 0.25 on each side, the column edges are 0, 0.25, 0.75 and 1.
    const float us[4] = {uv.x, uv.x + clamp01(border[0]) * uv.width, uv.x + (1 - clamp01(border[2])) * uv.width,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + clamp01(border[1]) * uv.height, uv.y + (1 - clamp01(border[3])) * uv.height,
                         uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            DrawItem2D& item = emit(list, used);
            item.color = color;
            item.sprite = image.sprite();
            item.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            place(item, cell);
            // Gives the slot back once place() has worked out the size on screen; the next emit()
            // resets and reuses it.
            if (item.rect.width < kSmallest || item.rect.height < kSmallest) --used;
        }
}
}  // namespace

void Canvas::emitGraphic(const Element& e, const Node& n, const GraphicPart& part, DrawList2D& list,
                         std::size_t& used) const {
    // Each early return here leaves `used` as it was, so the graphic counts as having no items.
    if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) return;
    const Graphic* g = part.graphic;
    if (!g->enabled()) return;
    Color tint = g->tint(), base = g->color();
    Color color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a * e.alpha};
    if (color.a <= 0) return;
    if (g->greyed()) {
        // Lightness kept in a narrower band: a greyed label stays light on a greyed button,
        // which stays clear of the panel under it.
        const float lightness = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
        // White (lightness 1) becomes 0.85 and black becomes 0.3. The minimum matters only for
        // colors brighter than 1.
        const float grey = std::min(1.0f, 0.3f + 0.55f * lightness);
        color = {grey, grey, grey, color.a};
    }

    // As canvasToScreen does, with the scale and the screen of this layout.
    const float s = laidOutScale_;
    const float screenHeight = laidOutScreen_.y;
    // One quad (or text run) for a part of the element's rectangle.
    auto place = [&](DrawItem2D& item, const UiRect& r) {
        // The item gets an unrotated box around its transformed center, with the rotation passed
        // separately. At scale 2 on a 1080 pixel high screen, a 40 by 20 part centered on canvas
        // point (100, 500) and not otherwise scaled gets the center (200, 80) and the rectangle
        // {160, 60, 80, 40}.
        const Vector2 p = e.toCanvas.apply(r.center());
        const Vector2 c{p.x * s, screenHeight - p.y * s};
        float w = e.toCanvas.scaleX() * std::fabs(r.width) * s;
        float h = e.toCanvas.scaleY() * std::fabs(r.height) * s;
        item.rect = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        item.rotationDegrees = e.toCanvas.rotationRadians() * Mathf::Rad2Deg;
        if (e.clipped) item.clip = e.clip;
    };

    UiRect r = e.local;
    const Image* image = part.image;
    const Text* text = part.text;
    if (image && image->type == Image::Type::Sliced) {
        // A sliced image writes its own items, up to nine, and needs none of the single-item code
        // below.
        emitSliced(*image, r, color, place, list, used);
        return;
    }
    if (image && image->type == Image::Type::Filled && image->fillAmount() <= 0) return;
    if (text && text->text().empty()) return;

    DrawItem2D& item = emit(list, used);
    item.color = color;
    if (image) {
        item.kind = DrawItem2D::Kind::Quad;
        item.sprite = image->sprite();
        const Rect2D& uv = image->uvRect;
        Rect2D cut{0, 0, 1, 1};  // of the image's own uv rectangle
        if (image->type == Image::Type::Filled) {
            float f = image->fillAmount();
            bool fromEnd = image->fillOrigin == 1;
            if (image->fillMethod == Image::FillMethod::Horizontal) {
                // The rectangle and the uv cut shrink together, so the picture is uncovered and
                // not squeezed. With a width of 100 and f = 0.25 from the end, x moves by 75, the
                // width becomes 25 and the cut is {0.75, 0, 0.25, 1}.
                if (fromEnd) r.x += r.width * (1 - f);
                r.width *= f;
                cut = {fromEnd ? 1 - f : 0, 0, f, 1};
            } else {
                // Texture rows run top to bottom, so the bottom part of the picture is the
                // end of its v range.
                if (fromEnd) r.y += r.height * (1 - f);
                r.height *= f;
                // Filling a quarter from the start keeps the lower quarter of the rectangle and v
                // from 0.75 to 1 of the cut.
                cut = {0, fromEnd ? 0 : 1 - f, 1, f};
            }
        }
        // Maps the cut into the image's uv rectangle: for uv x 0.5 and width 0.5, a cut from 0.75
        // of width 0.25 gives x 0.875 and width 0.125.
        item.uv = {uv.x + cut.x * uv.width, uv.y + cut.y * uv.height, cut.width * uv.width, cut.height * uv.height};
    } else if (text) {
        item.kind = DrawItem2D::Kind::Text;
        item.text = text->text();
        item.font = text->font();
        // Text is sized in screen pixels, following the element's vertical scale.
        item.fontSize = text->fontSize() * e.toCanvas.scaleY() * s;
        item.align = text->alignment();
        item.fit = text->bestFit();
        if (const Outline* o = firstEnabled(outlines_, n.outlines, n.outlinesEnd)) {
            item.outline = true;
            item.outlineColor = o->effectColor;
            item.outlineColor.a *= color.a;  // fades with the text
            // The item has a single width, so the larger of the two distances is used: (1, -2) at
            // scale 2 on an otherwise unscaled element gives 4 pixels.
            item.outlineWidth =
                std::max(std::fabs(o->effectDistance.x), std::fabs(o->effectDistance.y)) * e.toCanvas.scaleY() * s;
        }
    }
    // Has to follow the fill code above, which may have cut `r` down.
    place(item, r);
    // Scaled to nothing (a closed popup): a text would still come out a pixel high.
    if (item.rect.width < kSmallest || item.rect.height < kSmallest) --used;
}

// Writes all items in element order and records each graphic's first item and count, which
// refill() relies on to rewrite items in place.
void Canvas::fillAll() {
    std::size_t used = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Node& n = nodes_[i];
        for (std::uint32_t k = n.graphics; k < n.graphicsEnd; ++k) {
            GraphicPart& part = graphics_[k];
            part.first = static_cast<std::uint32_t>(used);
            emitGraphic(elements_[i], n, part, drawList_, used);
            part.count = static_cast<std::uint32_t>(used) - part.first;
        }
    }
    // Cuts off slots left over from a longer list.
    drawList_.items.resize(used);
    noteChanged(0, used);
}

// Keeps one range that covers all changes, including unchanged items between them: 2 to 4 and 10
// to 12 become 2 to 12. The end is exclusive, and an empty range is ignored.
void Canvas::noteChanged(std::size_t from, std::size_t to) {
    if (from >= to) return;
    if (changedItems_.from >= changedItems_.to) {
        changedItems_ = {from, to};
    } else {
        changedItems_.from = std::min(changedItems_.from, from);
        changedItems_.to = std::max(changedItems_.to, to);
    }
}

// Taking the range also resets it, so each change is reported to one caller only.
Canvas::ItemRange Canvas::takeChangedItems() {
    ItemRange r = changedItems_;
    changedItems_ = {};
    return r;
}

// The items of what changed, written again in place; everything afresh when the tree or the
// scale changed, or when a graphic's number of items did.
void Canvas::refill() {
    bool any = refillAll_;
    if (!refillAll_) {
        for (std::size_t i = 0; i < elements_.size() && !refillAll_; ++i) {
            const Node& n = nodes_[i];
            for (std::uint32_t k = n.graphics; k < n.graphicsEnd; ++k) {
                GraphicPart& part = graphics_[k];
                if (!n.changed && !part.changed) continue;
                std::size_t used = 0;
                // Written to a scratch list first, because the number of items has to be known
                // before drawList_ is touched.
                emitGraphic(elements_[i], n, part, scratch_, used);
                // Items lie back to back, so a different count would shift all that follow. The
                // loop stops and fillAll() lays the list out again.
                if (used != part.count) {
                    refillAll_ = true;
                    break;
                }
                for (std::size_t j = 0; j < used; ++j) drawList_.items[part.first + j] = scratch_.items[j];
                noteChanged(part.first, part.first + used);
                any = any || used > 0;
            }
        }
    }
    if (refillAll_) fillAll();
    refillAll_ = false;
    // Marks are cleared only here, after the items have been written; layout() and noteGraphics()
    // only set them.
    for (Node& n : nodes_) n.changed = false;
    for (GraphicPart& p : graphics_) p.changed = false;
    if (any) drawVersion_ = nextDrawVersion();
}

GameObject* Canvas::raycast(Vector2 screenPoint) {
    // Brings positions up to date first, so the hit test does not depend on a rebuild() having
    // run.
    layout();
    Vector2 p = screenToCanvas(screenPoint);
    // Goes backwards because later elements are drawn over earlier ones, so the topmost hit is
    // found first.
    for (std::size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        const Node& n = nodes_[i];
        if (!e.blocksRaycasts) continue;
        // The clip is in screen pixels, so it is tested with the original point and not with `p`.
        if (e.clipped && !inside(e.clip, screenPoint)) continue;
        bool target = false;
        for (std::uint32_t k = n.graphics; k < n.graphicsEnd; ++k)
            if (const Graphic* g = graphics_[k].graphic; g->enabled() && g->raycastTarget) target = true;
        // A matrix with almost no determinant, such as that of an element scaled to nothing,
        // cannot be inverted, so the element is passed over.
        if (!target || std::fabs(e.toCanvas.determinant()) < 1e-12f) continue;
        // The point is taken into the element's own coordinates, so a rotated element is hit by
        // its real shape and not its bounding box. `interactable` is not asked, so an element that
        // cannot be used still blocks those behind it.
        if (e.local.contains(e.toCanvas.inverse().apply(p))) return e.object;
    }
    return nullptr;
}

}  // namespace engine
