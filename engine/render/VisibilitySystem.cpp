/*
 * Tells components when a mesh renderer on their object enters or leaves the main camera's view.
 * track() sorts new components into cameras and renderers worth watching, which are those whose
 * object has a listener. After an update, refresh() tests each watched renderer against the
 * camera's frustum and compares the answer with the one stored from before. Changes are gathered
 * first and the callbacks run once the pass is over, because they may alter the very lists being
 * walked.
 */
#include "engine/render/VisibilitySystem.h"

#include <algorithm>

#include "engine/render/Frustum.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

template <class Hook>
void tell(GameObject& o, Hook hook) {
    // Copy first: a callback may add or remove components.
    std::vector<Component*> list;
    for (auto& c : o.components()) list.push_back(c.get());
    // Liveness is asked just before each call, since an earlier callback may have destroyed this
    // component.
    for (Component* c : list)
        if (c->isAlive()) hook(*c);
}

}  // namespace

VisibilitySystem::VisibilitySystem(World& world) : world_(world) {
    // Renderers and cameras made before the first camera woke up; later ones come through
    // componentAdded.
    for (Scene* s : {&world_.activeScene(), &world_.persistentScene()})
        for (auto& o : s->objects())
            if (o->isAlive())
                for (auto& c : o->components())
                    if (c->isAlive()) track(*c);
}

void VisibilitySystem::componentAdded(Component& c) { track(c); }

namespace {

bool hasListener(const GameObject& o) {
    for (auto& c : o.components())
        if (c->isAlive() && c->listensForVisibility()) return true;
    return false;
}

}  // namespace

// Works in either order of arrival: a renderer looks for a listener already on its object, and a
// listener picks up the renderers already there. The watched() test keeps a renderer from getting
// two entries and so hearing each change twice.
void VisibilitySystem::track(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        if (hasListener(r->gameObject()) && !watched(*r)) watch(*r);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        cameras_.emplace_back(cam);
    } else if (c.listensForVisibility()) {
        for (auto& other : c.gameObject().components())
            if (auto* r = dynamic_cast<MeshRenderer*>(other.get()); r && r->isAlive() && !watched(*r)) watch(*r);
    }
}

bool VisibilitySystem::watched(const MeshRenderer& r) const {
    for (const Entry& e : entries_)
        if (e.renderer.get() == &r) return true;
    return false;
}

void VisibilitySystem::watch(MeshRenderer& r) {
    Entry e;
    e.renderer = Ref<MeshRenderer>(&r);
    e.component = r.creationIndex();
    // A renderer that was there at the last pass carries on from what that pass would have
    // found, so its listener hears of the next change only.
    if (lastView_ && e.component < lastPassComponents_) {
        e.visible = seenBy(*lastView_, e, r);
        // Needed if the next pass finds it gone: departures are sorted by this stored order.
        e.order = r.gameObject().queryOrder();
    }
    entries_.push_back(std::move(e));
}

Camera* VisibilitySystem::mainCamera() const {
    // The first usable camera in query order, preferring those tagged "MainCamera".
    auto first = [this](bool tagged) {
        Camera* best = nullptr;
        std::uint64_t bestOrder = 0, bestComponent = 0;
        for (const Ref<Camera>& ref : cameras_) {
            Camera* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            const GameObject& o = c->gameObject();
            if (tagged && !o.compareTag("MainCamera")) continue;
            std::uint64_t order = o.queryOrder(), component = c->creationIndex();
            // Cameras on the same object are told apart by creation, so the choice does not depend
            // on the order of cameras_.
            if (!best || order < bestOrder || (order == bestOrder && component < bestComponent)) {
                best = c;
                bestOrder = order;
                bestComponent = component;
            }
        }
        return best;
    };
    if (Camera* c = first(true)) return c;
    return first(false);
}

// Tests the renderer's world box, kept in the entry and rebuilt only when the pose or the mesh has
// changed. A disabled renderer, or one without a mesh or vertices, counts as unseen, so switching
// it off reads as leaving the view.
bool VisibilitySystem::seenBy(const Frustum& f, Entry& e, MeshRenderer& r) {
    if (!r.isActiveAndEnabled()) return false;
    MeshFilter* filter = e.filter.get();
    if (!filter) {
        // Looked up again while the reference is empty, so a filter added later is still found.
        filter = r.getComponent<MeshFilter>();
        e.filter = Ref<MeshFilter>(filter);
    }
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) return false;
    const Mesh& mesh = *filter->sharedMesh;
    const Transform& t = r.transform();
    // The address alone cannot identify the mesh: a new one may be allocated where a dead one was.
    // The expired() test rules that out, and the version catches edits to the same mesh.
    bool current = t.poseUnchangedSince(e.stamp) && e.mesh == &mesh && !e.meshAlive.expired() &&
                   e.meshVersion == mesh.version();
    if (!current) {
        e.box = transformBounds(mesh.bounds(), Matrix4x4::localToWorld(t));
        e.mesh = &mesh;
        e.meshAlive = filter->sharedMesh;
        e.meshVersion = mesh.version();
    }
    e.stamp = t.poseClock();
    return f.intersects(e.box);
}

void VisibilitySystem::afterUpdate() { refresh(); }

void VisibilitySystem::refresh() {
    Camera* cam = mainCamera();
    // Without a usable camera nothing changes: stored answers stay and no callbacks run.
    if (!cam) return;
    Frustum f = Frustum::of(*cam);
    // Kept for watch(), which judges renderers added between passes by this view.
    lastView_ = f;
    lastPassComponents_ = world_.componentsMade();

    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
    left_.clear();
    came_.clear();
    // Entries are packed in place as the loop goes: if the second of three is destroyed, the third
    // moves to index 1 and the list is cut to 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        MeshRenderer* r = e.renderer.get();
        if (!r) continue;  // destroyed: forgotten
        bool seen = seenBy(f, e, *r);
        if (seen) {
            std::uint64_t order = r->gameObject().queryOrder();
            if (!e.visible) came_.push_back({order, e.component, e.renderer});
            e.order = order;
        } else if (e.visible) {
            left_.push_back({e.order, e.component, e.renderer});
        }
        e.visible = seen;
        if (kept != i) entries_[kept] = std::move(e);
        ++kept;
    }
    entries_.resize(kept);

    // Callbacks run in object order, then by component creation, whatever order the entries are
    // in.
    auto byOrder = [](const Change& a, const Change& b) {
        return a.order != b.order ? a.order < b.order : a.component < b.component;
    };
    std::sort(left_.begin(), left_.end(), byOrder);
    std::sort(came_.begin(), came_.end(), byOrder);
    // The callbacks may change the lists (a renderer made or destroyed): work on copies.
    std::vector<Change> left = std::move(left_), came = std::move(came_);
    for (const Change& ch : left) {
        MeshRenderer* r = ch.renderer.get();
        // An earlier callback may have destroyed it.
        if (!r) continue;
        GameObject& o = r->gameObject();
        // An object that was deactivated hears nothing, whereas one whose renderer alone was
        // disabled is still told.
        if (!o.activeInHierarchy()) continue;
        tell(o, [](Component& c) { c.onBecameInvisible(); });
    }
    for (const Change& ch : came) {
        MeshRenderer* r = ch.renderer.get();
        if (!r) continue;
        tell(r->gameObject(), [](Component& c) { c.onBecameVisible(); });
    }
    // The emptied vectors go back to the members so that the next pass can reuse their memory.
    left.clear();
    came.clear();
    left_ = std::move(left);
    came_ = std::move(came);
}

}  // namespace engine
