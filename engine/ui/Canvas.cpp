#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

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

struct Inherited {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect2D clip;
};

Rect2D intersect(const Rect2D& a, const Rect2D& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixels: anything drawn smaller than this is not drawn at all.
constexpr float kSmallest = 0.01f;

bool inside(const Rect2D& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

template <class T>
T* enabledComponent(const GameObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

Canvas::Canvas(const Canvas& other) : Component(other), sortingOrder(other.sortingOrder) {}

void Canvas::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
    refreshRect();
}

void Canvas::onEnable() { UiSystem::of(gameObject().world()).add(*this); }

void Canvas::onDisable() {
    if (auto* s = gameObject().world().system<UiSystem>()) s->remove(*this);
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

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

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = getComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->scaleFor(screenSize()) : 1.0f;
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

Vector2 Canvas::screenToCanvas(Vector2 p) const {
    float s = scaleFactor();
    return {p.x / s, (screenSize().y - p.y) / s};
}

Vector2 Canvas::canvasToScreen(Vector2 p) const {
    float s = scaleFactor();
    return {p.x * s, screenSize().y - p.y * s};
}

void Canvas::refreshRect() {
    if (!isRoot()) return;
    RectTransform* r = getComponent<RectTransform>();
    if (!r) return;
    Vector2 sz = size();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = sz;
    r->anchoredPosition = sz * 0.5f;
}

Vector2 Canvas::Element::toScreen(Vector2 localPoint, const Canvas& canvas) const {
    return canvas.canvasToScreen(toCanvas.apply(localPoint));
}

Rect2D Canvas::Element::screenBounds(const Canvas& canvas) const {
    return boundsOf({toScreen(local.min(), canvas), toScreen({local.xMin(), local.yMax()}, canvas),
                     toScreen(local.max(), canvas), toScreen({local.xMax(), local.yMin()}, canvas)});
}

const std::vector<Canvas::Element>& Canvas::layout() {
    elements_.clear();
    if (!isRoot()) return elements_;
    refreshRect();
    RectTransform* root = getComponent<RectTransform>();
    if (!root) return elements_;

    // Depth first in sibling order, each element from its parent's laid-out rectangle.
    auto visit = [&](auto& self, GameObject& o, const Element* parent, Inherited in) -> void {
        if (!o.isAlive() || !o.activeSelf()) return;
        RectTransform* rt = o.getComponent<RectTransform>();
        if (!rt) return;
        Element e;
        e.object = &o;
        e.rect = rt;
        if (parent) {
            e.local = rt->rectFor(parent->local.size());
            e.toCanvas = parent->toCanvas * rt->localMatrix(parent->local);
        } else {
            e.local = rt->rectFor({});
            e.toCanvas = Affine2D::translation(size() * 0.5f);
        }
        if (const CanvasGroup* g = enabledComponent<CanvasGroup>(o)) {
            if (g->ignoreParentGroups) {
                in.alpha = 1;
                in.blocksRaycasts = true;
                in.interactable = true;
            }
            in.alpha *= g->alpha;
            in.blocksRaycasts = in.blocksRaycasts && g->blocksRaycasts;
            in.interactable = in.interactable && g->interactable;
        }
        e.alpha = in.alpha;
        e.blocksRaycasts = in.blocksRaycasts;
        e.interactable = in.interactable;
        e.clipped = in.clipped;
        e.clip = in.clip;
        if (enabledComponent<RectMask2D>(o)) {
            Rect2D own = e.screenBounds(*this);
            in.clip = in.clipped ? intersect(in.clip, own) : own;
            in.clipped = true;
        }
        elements_.push_back(e);
        for (Transform* child : o.transform().children()) self(self, child->gameObject(), &e, in);
    };
    visit(visit, gameObject(), nullptr, Inherited{});
    return elements_;
}

void Canvas::rebuild() {
    layout();
    fill();
}

void Canvas::fill() {
    drawList_.clear();
    const float s = scaleFactor();
    for (const Element& e : elements_) {
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        // One quad (or text run) for a part of the element's rectangle.
        auto place = [&](DrawItem2D& item, const UiRect& r) {
            Vector2 c = e.toScreen(r.center(), *this);
            float w = e.toCanvas.scaleX() * std::fabs(r.width) * s;
            float h = e.toCanvas.scaleY() * std::fabs(r.height) * s;
            item.rect = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            item.rotationDegrees = e.toCanvas.rotationRadians() * Mathf::Rad2Deg;
            if (e.clipped) item.clip = e.clip;
        };
        for (const auto& comp : e.object->components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->isAlive() || !g->enabled()) continue;
            Color tint = g->tint(), base = g->color();
            Color color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a * e.alpha};
            if (color.a <= 0) continue;
            if (g->greyed()) {
                // Lightness kept in a narrower band: a greyed label stays light on a greyed
                // button, which stays clear of the panel under it.
                const float lightness = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
                const float grey = std::min(1.0f, 0.3f + 0.55f * lightness);
                color = {grey, grey, grey, color.a};
            }

            DrawItem2D item;
            item.color = color;
            UiRect r = e.local;
            if (auto* image = dynamic_cast<Image*>(g)) {
                item.kind = DrawItem2D::Kind::Quad;
                item.sprite = image->sprite();
                const Rect2D& uv = image->uvRect;
                if (image->type == Image::Type::Sliced) {
                    fillSliced(*image, r, item, place);
                    continue;
                }
                Rect2D part{0, 0, 1, 1};  // of the image's own uv rectangle
                if (image->type == Image::Type::Filled) {
                    float f = image->fillAmount();
                    if (f <= 0) continue;
                    bool fromEnd = image->fillOrigin == 1;
                    if (image->fillMethod == Image::FillMethod::Horizontal) {
                        if (fromEnd) r.x += r.width * (1 - f);
                        r.width *= f;
                        part = {fromEnd ? 1 - f : 0, 0, f, 1};
                    } else {
                        // Texture rows run top to bottom, so the bottom part of the picture
                        // is the end of its v range.
                        if (fromEnd) r.y += r.height * (1 - f);
                        r.height *= f;
                        part = {0, fromEnd ? 0 : 1 - f, 1, f};
                    }
                }
                item.uv = {uv.x + part.x * uv.width, uv.y + part.y * uv.height, part.width * uv.width,
                           part.height * uv.height};
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->text().empty()) continue;
                item.kind = DrawItem2D::Kind::Text;
                item.text = text->text();
                item.font = text->font();
                item.fontSize = text->fontSize() * e.toCanvas.scaleY() * s;
                item.align = text->alignment();
                item.fit = text->bestFit();
                if (const Outline* o = enabledComponent<Outline>(*e.object)) {
                    item.outline = true;
                    item.outlineColor = o->effectColor;
                    item.outlineColor.a *= color.a;  // fades with the text
                    item.outlineWidth = std::max(std::fabs(o->effectDistance.x), std::fabs(o->effectDistance.y)) *
                                        e.toCanvas.scaleY() * s;
                }
            }
            place(item, r);
            // Scaled to nothing (a closed popup): a text would still come out a pixel high.
            if (item.rect.width < kSmallest || item.rect.height < kSmallest) continue;
            drawList_.items.push_back(std::move(item));
        }
    }
}

template <class Place>
void Canvas::fillSliced(const Image& image, const UiRect& r, const DrawItem2D& base, Place& place) {
    const Rect2D& uv = image.uvRect;
    const auto& border = image.sliceBorder;
    float left = std::max(0.0f, image.sliceSize[0]), bottom = std::max(0.0f, image.sliceSize[1]);
    float right = std::max(0.0f, image.sliceSize[2]), top = std::max(0.0f, image.sliceSize[3]);
    float w = std::fabs(r.width), h = std::fabs(r.height);
    // Borders that do not fit shrink together.
    if (left + right > w && left + right > 0) {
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
    const float us[4] = {uv.x, uv.x + clamp01(border[0]) * uv.width, uv.x + (1 - clamp01(border[2])) * uv.width,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + clamp01(border[1]) * uv.height, uv.y + (1 - clamp01(border[3])) * uv.height,
                         uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            DrawItem2D item = base;
            item.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            place(item, cell);
            if (item.rect.width < kSmallest || item.rect.height < kSmallest) continue;
            drawList_.items.push_back(std::move(item));
        }
}

GameObject* Canvas::raycast(Vector2 screenPoint) {
    layout();
    Vector2 p = screenToCanvas(screenPoint);
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const Element& e = *it;
        if (!e.blocksRaycasts) continue;
        if (e.clipped && !inside(e.clip, screenPoint)) continue;
        bool target = false;
        for (Graphic* g : e.object->getComponents<Graphic>())
            if (g->enabled() && g->raycastTarget) target = true;
        if (!target || std::fabs(e.toCanvas.determinant()) < 1e-12f) continue;
        if (e.local.contains(e.toCanvas.inverse().apply(p))) return e.object;
    }
    return nullptr;
}

}  // namespace engine
