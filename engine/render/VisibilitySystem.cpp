#include "engine/render/VisibilitySystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

bool seenBy(const Frustum& f, MeshRenderer& r) {
    if (!r.isActiveAndEnabled()) return false;
    auto* filter = r.getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) return false;
    return f.intersects(transformBounds(filter->sharedMesh->bounds(), Matrix4x4::localToWorld(r.transform())));
}

template <class Hook>
void tell(GameObject& o, Hook hook) {
    // Copy first: a callback may add or remove components.
    std::vector<Component*> list;
    for (auto& c : o.components()) list.push_back(c.get());
    for (Component* c : list)
        if (c->isAlive()) hook(*c);
}

}  // namespace

void VisibilitySystem::afterUpdate() { refresh(); }

void VisibilitySystem::refresh() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Frustum f = Frustum::of(*cam);

    std::vector<Ref<MeshRenderer>> now;
    for (MeshRenderer* r : world_.findObjectsOfType<MeshRenderer>())
        if (seenBy(f, *r)) now.emplace_back(r);

    auto contains = [](const std::vector<Ref<MeshRenderer>>& list, const MeshRenderer* r) {
        return std::any_of(list.begin(), list.end(), [r](const Ref<MeshRenderer>& x) { return x.get() == r; });
    };
    std::vector<Ref<MeshRenderer>> before = std::move(visible_);
    visible_ = now;
    for (auto& ref : before) {
        MeshRenderer* r = ref.get();
        if (!r || contains(now, r)) continue;
        GameObject& o = r->gameObject();
        if (!o.activeInHierarchy()) continue;
        tell(o, [](Component& c) { c.onBecameInvisible(); });
    }
    for (auto& ref : now) {
        MeshRenderer* r = ref.get();
        if (!r || contains(before, r)) continue;
        tell(r->gameObject(), [](Component& c) { c.onBecameVisible(); });
    }
}

}  // namespace engine
