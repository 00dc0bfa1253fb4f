/*
 * Walks the canvas tree and rewrites each rectangle as fractions of its parent's. The tree is
 * first gathered into a list with parents ahead of their children and then converted in that
 * order, so a child is measured against a parent that already has its new anchors.
 */
#include "screens/anchors.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void anchors::start() { convert(); }

void anchors::convert() {
    engine::GameObject* root = m_Canvas.get();
    if (!root) {
        engine::log::error("anchors on '{}': no canvas to convert", name());
        return;
    }
    // Every active object at every depth, in depth-first order.
    std::vector<engine::GameObject*> all;
    auto collect = [&](auto& self, engine::GameObject& o) -> void {
        // An inactive object ends the walk here, so its whole branch keeps its old anchors.
        if (!o.activeInHierarchy()) return;
        all.push_back(&o);
        for (engine::Transform* c : o.transform().children()) self(self, c->gameObject());
    };
    collect(collect, *root);
    engine::log::info("anchors: {} objects", all.size());
    for (engine::GameObject* o : all) engine::log::info("anchors: {}", o->name());

    for (engine::GameObject* o : all) {
        if (o == root) continue;
        auto* rt = o->getComponent<engine::RectTransform>();
        engine::RectTransform* parent = rt ? rt->parentRect() : nullptr;
        if (!rt || !parent) continue;
        // Measured from the parent's lower-left corner.
        parent->pivot = {0, 0};
        const engine::UiRect parentRect = parent->rect();
        const engine::UiRect own = rt->rect();
        const engine::Vector2 at = rt->pivotInParent(parentRect) - parentRect.min();
        // x and y give the lower-left corner. With at.x = 100, own.x = -25, w = 50 and pw = 200, x
        // is 75 and the anchors run from 0.375 to 0.625.
        const float x = std::fabs(at.x) + own.x, y = std::fabs(at.y) + own.y;
        const float w = own.width, h = own.height, pw = parentRect.width, ph = parentRect.height;
        // A parent without width or height would mean dividing by zero, so its children stay as
        // they are.
        if (pw != 0 && ph != 0) {
            rt->anchorMax = {(x + w) * 100 / pw / 100, (y + h) * 100 / ph / 100};
            rt->anchorMin = {x * 100 / pw / 100, y * 100 / ph / 100};
            rt->setOffsetMin({0, 0});
            rt->setOffsetMax({0, 0});
            // The place is all in the anchors now; a slide left on the transform would count twice.
            engine::Vector3 local = o->transform().localPosition();
            o->transform().setLocalPosition({0, 0, local.z});
        }
        parent->pivot = {0.5f, 0.5f};
    }
}
