#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// The Ref tells whether the component still exists when its turn comes; handler points to the same
// object and must not be used before that check.
struct Receiver {
    Ref<Component> component;
    PointerHandler* handler;
};

// Builds the list up front, so a handler that adds or removes components can't upset the loop in
// execute().
std::vector<Receiver> receiversOn(const GameObject& o, PointerEventType type) {
    std::vector<Receiver> out;
    if (!o.isAlive() || !o.activeInHierarchy()) return out;
    for (const auto& c : o.components()) {
        if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && h->handlesPointer(type)) out.push_back({Ref<Component>(c.get()), h});
    }
    return out;
}

// The object itself or its nearest parent that takes `type`.
GameObject* handlerFor(GameObject* from, PointerEventType type) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (!receiversOn(t->gameObject(), type).empty()) return &t->gameObject();
    return nullptr;
}

// Returns true when the object has a handler for this type, even if that handler throws: the
// exception is logged and the remaining receivers still run. A null object returns false, so
// callers can pass an expired Ref's pointer.
bool execute(GameObject* o, PointerEventType type, PointerEvent& e) {
    if (!o) return false;
    auto receivers = receiversOn(*o, type);
    if (receivers.empty()) return false;
    if (Canvas* c = Canvas::rootOf(*o)) {
        float s = c->scaleFactor();
        e.canvasPosition = c->screenToCanvas(e.position);
        // Canvas y points up, so the sign flips: at scale 2 a screen delta of (10, -6) becomes (5,
        // 3).
        e.canvasDelta = {e.delta.x / s, -e.delta.y / s};
    } else {
        e.canvasPosition = e.position;
        e.canvasDelta = e.delta;
    }
    for (auto& r : receivers) {
        Component* c = r.component.get();
        // An earlier receiver may have destroyed or disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            r.handler->onPointerEvent(type, e);
        } catch (const std::exception& ex) {
            log::error("UI pointer event on '{}' failed: {}", c->name(), ex.what());
        } catch (...) {
            log::error("UI pointer event on '{}' failed", c->name());
        }
    }
    return true;
}

// Runs from the hit object up to the top of its tree, so a parent counts as hovered while the
// pointer is over its child.
std::vector<Ref<GameObject>> chainOf(GameObject* hit) {
    std::vector<Ref<GameObject>> out;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) out.emplace_back(&t->gameObject());
    return out;
}

bool contains(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
}

Vector2 directionOf(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, -1};  // screen y grows downwards
        case MoveDirection::Down: return {0, 1};
    }
    return {};
}

Vector2 centreOf(const Rect2D& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

}  // namespace

EventSystem* EventSystem::current() {
    return World::hasCurrent() ? World::current().instance<EventSystem>() : nullptr;
}

EventSystem& EventSystem::ensure(World& world) {
    if (auto* es = world.instance<EventSystem>()) return *es;
    auto& go = world.createObject("EventSystem");
    world.dontDestroyOnLoad(go);
    auto& es = go.addComponent<EventSystem>();
    world.registerInstance(es);
    return es;
}

void EventSystem::awake() { gameObject().world().registerInstance(*this); }

GameObject* EventSystem::raycast(Vector2 position) const {
    auto* ui = gameObject().world().system<UiSystem>();
    if (!ui) return nullptr;
    std::vector<Canvas*>& canvases = canvasScratch_;
    ui->rootCanvases(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = (*it)->raycast(position)) return hit;
    return nullptr;
}

PointerEvent EventSystem::eventFor(int id, const Pointer& p, Vector2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    return e;
}

void EventSystem::updateHover(Pointer& p, GameObject* hit, PointerEvent& e) {
    auto next = chainOf(hit);
    // p is brought up to date before a handler runs and isn't touched afterwards, because a
    // handler may erase this pointer from pointers_. Objects in both chains get no event: moving
    // from a child onto its parent sends an exit to the child and nothing to the parent.
    auto previous = std::move(p.hovered);
    p.hovered = next;
    for (auto& r : previous)
        if (GameObject* o = r.get(); o && !contains(next, o)) execute(o, PointerEventType::PointerExit, e);
    for (auto& r : next)
        if (GameObject* o = r.get(); o && !contains(previous, o)) execute(o, PointerEventType::PointerEnter, e);
}

bool EventSystem::isPointerDown(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.down;
}

bool EventSystem::isPointerTaken(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.down && (it->second.press || it->second.drag);
}

void EventSystem::pointerHover(int id, Vector2 position) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    if (isPointerDown(id)) return;
    Pointer p;
    p.position = position;
    p.hovered = std::move(hovering_[id]);
    PointerEvent e = eventFor(id, p, {});
    updateHover(p, raycast(position), e);
    hovering_[id] = std::move(p.hovered);
}

void EventSystem::pointerHoverEnd(int id) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    auto it = hovering_.find(id);
    if (it == hovering_.end()) return;
    auto left = std::move(it->second);
    hovering_.erase(it);
    PointerEvent e;
    e.pointerId = id;
    for (auto& r : left)
        if (GameObject* o = r.get()) execute(o, PointerEventType::PointerExit, e);
}

void EventSystem::pointerDown(int id, Vector2 position) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    if (isPointerDown(id)) pointerCancel(id);  // a lost up: the old press ends first
    auto slot = pointers_.find(id);
    if (slot == pointers_.end() && !sparePointer_.empty()) {
        sparePointer_.key() = id;
        slot = pointers_.insert(std::move(sparePointer_)).position;
    } else if (slot == pointers_.end()) {
        slot = pointers_.emplace(id, Pointer{}).first;
    }
    Pointer& p = slot->second;
    p = Pointer{};
    // What the pointer hovered is already entered: the press carries on from there.
    if (auto h = hovering_.find(id); h != hovering_.end()) {
        p.hovered = std::move(h->second);
        hovering_.erase(h);
    }
    p.down = true;
    p.position = p.pressPosition = position;
    Ref<GameObject> hit(raycast(position));
    PointerEvent e = eventFor(id, p, {});
    updateHover(p, hit.get(), e);

    Ref<GameObject> press(handlerFor(hit.get(), PointerEventType::PointerDown));
    if (press)
        execute(press.get(), PointerEventType::PointerDown, e);
    else
        press.reset(handlerFor(hit.get(), PointerEventType::PointerClick));
    Ref<GameObject> drag(handlerFor(hit.get(), PointerEventType::Drag));

    // Handlers may have released this pointer meanwhile.
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    it->second.press = press;
    it->second.eligibleForClick = true;
    it->second.drag = drag;
    if (drag) {
        PointerEvent init = eventFor(id, it->second, {});
        execute(drag.get(), PointerEventType::InitializePotentialDrag, init);
        it = pointers_.find(id);
        if (it != pointers_.end()) it->second.useDragThreshold = init.useDragThreshold;
    }
}

void EventSystem::pointerMove(int id, Vector2 position) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;  // only pressed pointers are followed
    Vector2 delta = position - it->second.position;
    it->second.position = position;
    PointerEvent e = eventFor(id, it->second, delta);
    updateHover(it->second, raycast(position), e);

    // Handlers may have released or re-pressed this pointer; look it up again after each.
    it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.drag) return;
    Pointer& q = it->second;
    if (!q.dragging) {
        if (q.useDragThreshold && Vector2::Distance(position, q.pressPosition) < dragThreshold) return;
        q.dragging = true;
        e.dragging = true;
        execute(q.drag.get(), PointerEventType::BeginDrag, e);
        it = pointers_.find(id);
        if (it == pointers_.end()) return;
    }
    Pointer& r = it->second;
    if (GameObject* press = r.press.get(); press && press != r.drag.get()) {
        r.eligibleForClick = false;
        r.press.reset();
        execute(press, PointerEventType::PointerUp, e);
        it = pointers_.find(id);
        if (it == pointers_.end()) return;
    }
    e.dragging = true;
    execute(it->second.drag.get(), PointerEventType::Drag, e);
}

void EventSystem::pointerUp(int id, Vector2 position) { release(id, position, false); }

void EventSystem::pointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    release(id, it->second.position, true);
}

void EventSystem::release(int id, Vector2 position, bool cancelled) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    // Taken out first, so a handler that presses again starts a fresh pointer.
    Pointer p = std::move(it->second);
    sparePointer_ = pointers_.extract(it);
    sparePointer_.mapped() = Pointer{};
    Vector2 delta = position - p.position;
    p.position = position;
    PointerEvent e = eventFor(id, p, delta);

    GameObject* hit = cancelled ? nullptr : raycast(position);
    Ref<GameObject> clickTarget(handlerFor(hit, PointerEventType::PointerClick));
    Ref<GameObject> press = p.press;
    if (press) execute(press.get(), PointerEventType::PointerUp, e);
    if (!cancelled && press && p.eligibleForClick && press.get() == clickTarget.get())
        execute(press.get(), PointerEventType::PointerClick, e);
    if (p.dragging && p.drag) execute(p.drag.get(), PointerEventType::EndDrag, e);
    // Touch pointers leave when lifted.
    for (auto& r : p.hovered)
        if (GameObject* o = r.get()) execute(o, PointerEventType::PointerExit, e);
}

// Null clears the selection, and selecting the same object again does nothing. The old object's
// selectables are told before selected_ changes, the new one's after it.
void EventSystem::setSelected(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    if (old)
        for (Selectable* s : old->getComponents<Selectable>()) s->setSelectedState(false);
    selected_.reset(object);
    if (object)
        for (Selectable* s : object->getComponents<Selectable>()) s->setSelectedState(true);
}

namespace {
bool isBelow(const GameObject* o, const GameObject* root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}
}  // namespace

std::vector<GameObject*> EventSystem::candidates(std::vector<Rect2D>* rects) const {
    std::vector<GameObject*> out;
    GameObject* scope = focusRoot();
    auto* ui = gameObject().world().system<UiSystem>();
    if (!ui) return out;
    for (Canvas* canvas : ui->rootCanvases()) {
        for (const Canvas::Element& e : canvas->layout()) {
            if (!e.interactable || (scope && !isBelow(e.object, scope))) continue;
            for (Selectable* s : e.object->getComponents<Selectable>()) {
                if (!s->isActiveAndEnabled() || !s->interactable() || s->navigation == Selectable::Navigation::None)
                    continue;
                Rect2D r = e.screenBounds(*canvas);
                if (r.width < 0.5f || r.height < 0.5f) break;  // not drawn: a closed popup
                out.push_back(e.object);
                if (rects) rects->push_back(r);
                break;
            }
        }
    }
    return out;
}

bool EventSystem::selectDefault() {
    GameObject* scope = focusRoot();
    GameObject* current = selected();
    Selectable* cs = current ? current->getComponent<Selectable>() : nullptr;
    if (cs && cs->isActiveAndEnabled() && (!scope || isBelow(current, scope))) return false;
    std::vector<GameObject*> found = candidates(nullptr);
    auto usable = [&](GameObject* o) { return o && std::find(found.begin(), found.end(), o) != found.end(); };
    GameObject* pick = nullptr;
    if (const Layer* modal = topLayer(true); modal && usable(modal->first.get())) pick = modal->first.get();
    if (!pick)
        if (const Layer* top = topLayer(false); top && usable(top->first.get())) pick = top->first.get();
    if (!pick && usable(firstSelected.get())) pick = firstSelected.get();
    if (!pick && !found.empty()) pick = found.front();
    if (!pick) return false;
    setSelected(pick);
    return true;
}

bool EventSystem::move(MoveDirection direction) {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    GameObject* current = selected();
    Selectable* cs = current ? current->getComponent<Selectable>() : nullptr;
    GameObject* scope = focusRoot();
    // A focus left behind a popup that has opened since counts as none.
    bool haveCurrent = cs && cs->isActiveAndEnabled() && (!scope || isBelow(current, scope));
    if (haveCurrent && cs->onMove(direction)) return true;
    if (!haveCurrent) return selectDefault();

    std::vector<Rect2D> rects;
    std::vector<GameObject*> found = candidates(&rects);
    RectTransform* rt = current->getComponent<RectTransform>();
    if (!rt) return false;
    Rect2D from = rt->screenRect();
    Vector2 dir = directionOf(direction);
    Vector2 edge = centreOf(from) + Vector2{dir.x * from.width * 0.5f, dir.y * from.height * 0.5f};
    GameObject* best = nullptr;
    float bestScore = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] == current) continue;
        Vector2 v = centreOf(rects[i]) - edge;
        float along = Vector2::Dot(dir, v);
        if (along <= 0) continue;
        float score = along / v.sqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = found[i];
        }
    }
    if (!best) return false;
    setSelected(best);
    return true;
}

bool EventSystem::live(const Layer& layer) {
    GameObject* root = layer.root.get();
    return root && root->activeInHierarchy();
}

const EventSystem::Layer* EventSystem::topLayer(bool modalOnly) const {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if (live(*it) && (!modalOnly || it->modal)) return &*it;
    return nullptr;
}

EventSystem::LayerId EventSystem::pushLayer(GameObject& root, LayerOptions options) {
    std::erase_if(layers_, [](const Layer& l) { return !l.root; });
    Layer layer;
    layer.id = nextLayer_++;
    layer.root.reset(&root);
    layer.modal = options.modal;
    layer.onBack = std::move(options.onBack);
    layer.first.reset(options.firstSelected);
    layer.previous = selected_;
    layers_.push_back(std::move(layer));
    // A player on keys goes on on keys: the focus enters the popup at once.
    if (options.modal && selected()) setSelected(options.firstSelected);
    return layers_.back().id;
}

bool EventSystem::hasLayer(LayerId id) const {
    return std::any_of(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id && l.root; });
}

void EventSystem::removeLayer(LayerId id) {
    auto it = std::find_if(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; });
    if (it == layers_.end()) return;
    Layer layer = std::move(*it);
    layers_.erase(it);
    GameObject* root = layer.root.get();
    GameObject* current = selected();
    if (current && root && !isBelow(current, root)) return;  // the focus is elsewhere: leave it
    GameObject* previous = layer.previous.get();
    bool back = previous && previous->activeInHierarchy() && current;
    setSelected(back ? previous : nullptr);
}

bool EventSystem::back() {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    std::erase_if(layers_, [](const Layer& l) { return !l.root; });
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (!live(*it) || !it->onBack) continue;
        auto handler = it->onBack;  // the handler may remove its own layer
        try {
            handler();
        } catch (const std::exception& ex) {
            log::error("UI back handler failed: {}", ex.what());
        }
        return true;
    }
    return false;
}

GameObject* EventSystem::focusRoot() const {
    const Layer* l = topLayer(true);
    return l ? l->root.get() : nullptr;
}

bool EventSystem::hasLayers() const { return topLayer(false) != nullptr; }

bool EventSystem::submit() {
    World::SceneLoadHold hold(gameObject().world());  // a click may load a scene
    GameObject* current = selected();
    if (!current || !current->activeInHierarchy()) return false;
    for (Selectable* s : current->getComponents<Selectable>()) {
        if (!s->isActiveAndEnabled() || !s->isInteractable()) continue;
        try {
            s->onSubmit();
        } catch (const std::exception& ex) {
            log::error("UI submit on '{}' failed: {}", current->name(), ex.what());
        }
        return true;
    }
    return false;
}

}  // namespace engine
