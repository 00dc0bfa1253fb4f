/*
 * Owns the scenes, systems, services and work queues and drives them one frame at a time. A
 * component enters through componentAttached, is awoken and enabled by componentActivated, is
 * merged into the sorted callback lists and must be started before forEachCallback reaches it.
 * Destruction has two stages: marking ends the callbacks and empties Refs at once, while
 * sweepDestroyed later runs onDestroy, purges the lists of raw pointers and frees the memory.
 * inFrame_ and the build depth decide whether sweeps and scene loads happen at once or wait.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Guarded.h"
#include "engine/data/Resources.h"
#include "engine/platform/Storage.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace detail {
// Must match the definition in Ref.cpp field for field: that file fills the list and instantiate()
// reads it.
struct ClonedRef {
    void* ref;
    const Trackable* target;
    RetargetFn retarget;
};
void beginCloneCapture(std::vector<ClonedRef>& out);
void endCloneCapture();
}  // namespace detail

World* World::current_ = nullptr;

World::World()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      prefabs_(std::make_unique<Scene>("Prefabs")) {
    // Worlds nest like a stack: the destructor puts previous_ back, so an inner world has to end
    // before the one it replaced.
    previous_ = current_;
    current_ = this;
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
    setService(std::make_unique<Random>(0));
}

World::~World() {
    current_ = this;  // callbacks during teardown still see this world
    // Marking a root takes its whole subtree along, so the roots of both scenes cover every object
    // outside the prefab store.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* root : s->rootObjects()) markDestroyed(*root);
    sweepDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Templates never went through markDestroyed and get no callbacks; marking them dead only
    // makes Refs to them read as empty.
    for (auto& o : prefabs_->objects_) {
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    prefabs_.reset();
    // From here rememberSystem stores nothing, so a lookup made while the systems are being
    // destroyed cannot put a pointer back into the cache.
    systemsClosing_ = true;
    systemCache_.clear();
    systems_.clear();
    // Services go in reverse order of creation: later ones may use earlier ones.
    servicesClosing_ = true;
    serviceCache_.clear();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    services_.clear();
    current_ = previous_;
}

World& World::current() {
    if (!current_) {
        log::error("no world exists: create an engine::World first");
        std::terminate();
    }
    return *current_;
}

bool World::hasCurrent() { return current_ != nullptr; }

// Made on first use unless a Resources service was set before. Without a content root near the
// executable, the content folder of the source tree serves.
Resources& World::resources() {
    if (auto* r = findService<Resources>()) return *r;
    auto root = Resources::findContentRoot(executableDir());
    auto& r = setService(std::make_unique<Resources>(root.value_or(std::filesystem::path(KIPU_SOURCE_DIR) / "content")));
    // Sound clips and other generated assets are made at build time into the build tree.
    if (auto generated = Resources::findGeneratedRoot(executableDir())) r.addSearchRoot(*generated);
    return r;
}

Storage& World::storage() {
    if (auto* s = findService<Storage>()) return *s;
    return setService(std::make_unique<Storage>(Storage::defaultFolder()));
}

// --- objects -------------------------------------------------------------------------------

Scene* World::sceneOf(Transform* parent) {
    return parent ? parent->gameObject().scene_ : active_.get();
}

GameObject& World::newObject(Scene& scene, std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, &scene, std::move(name), nextObjectId_++));
    GameObject& ref = *obj;
    ref.joined_ = nextJoin_++;
    if (&scene == prefabs_.get() && sceneLoaded_) ref.prefabOf_ = active_.get();
    scene.objects_.push_back(std::move(obj));
    // The transform is wired by hand and does not pass through componentAttached, so it enters no
    // callback or start queue here. With awoken_ already set, componentActivated would not call
    // awake on it either.
    auto t = std::make_unique<Transform>();
    Transform& tr = *t;
    t->owner_ = &ref;
    t->clock_ = &transformClock_;
    t->seq_ = nextComponentSeq_++;
    t->awoken_ = true;
    t->hooks_ = Component::hooksOf<Transform>();
    t->typeKey_ = detail::typeKey<Transform>();
    ref.transform_ = &tr;
    ref.components_.push_back(std::move(t));
    if (parent) {
        tr.parent_ = parent;
        parent->children_.push_back(&tr);
        parent->gameObject().madeOver();
        hierarchyChanged();
    }
    tr.touched();
    return ref;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    return newObject(*sceneOf(parent), std::move(name), parent);
}

GameObject& World::createPrefab(std::string name, Transform* parent) {
    // A parent outside the prefab store is ignored and the template becomes a root, so no template
    // hangs below a scene object.
    if (parent && !parent->gameObject().isPrefab()) parent = nullptr;
    return newObject(*prefabs_, std::move(name), parent);
}

void World::dropPrefabsOf(const Scene& scene) {
    auto& all = prefabs_->objects_;
    auto goes = [&](const std::unique_ptr<GameObject>& o) { return o->prefabOf_ == &scene; };
    if (std::none_of(all.begin(), all.end(), goes)) return;
    // Templates get no callbacks: they are only marked dead and taken off the templates that
    // stay, then freed.
    for (auto& o : all) {
        if (!goes(o)) continue;
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    // A separate pass, because only after all the leaving templates are marked does isAlive() tell
    // a parent that stays from one that goes. Only parents that stay need their child list
    // repaired.
    for (auto& o : all)
        if (goes(o) && o->transform_->parent_ && o->transform_->parent_->gameObject().isAlive()) {
            std::erase(o->transform_->parent_->children_, o->transform_);
            o->transform_->parent_->gameObject().madeOver();
        }
    std::erase_if(all, goes);
    hierarchyChanged();
}

// Copies one object, then its live children in sibling order under the copy. `map` collects pairs
// of source and clone for objects, transforms and components; instantiate() uses them to redirect
// Refs.
GameObject& World::cloneSubtree(const GameObject& src, Scene& scene, Transform* parent,
                                std::vector<std::pair<const Trackable*, Trackable*>>& map,
                                std::vector<Component*>& created) {
    GameObject& dst = newObject(scene, src.name_, parent);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    // activeSelf_ was written directly, so the hierarchy clock must move or a cached active state
    // could survive the change.
    hierarchyChanged();
    const Transform& st = *src.transform_;
    dst.transform_->localPosition_ = st.localPosition_;
    dst.transform_->localRotation_ = st.localRotation_;
    dst.transform_->localScale_ = st.localScale_;
    dst.transform_->touched();
    map.emplace_back(&src, &dst);
    map.emplace_back(src.transform_, dst.transform_);
    for (auto& c : src.components_) {
        // newObject has already made the clone's transform, and its local pose was copied above.
        if (c.get() == src.transform_ || !c->isAlive()) continue;
        if (!c->cloner_) {
            log::warning("a component on '{}' cannot be copied and was left out of the clone", src.name_);
            continue;
        }
        // Runs the component's copy constructor; Refs copied by it during the capture note
        // themselves for retargeting.
        std::unique_ptr<Component> copy = c->cloner_(*c);
        Component* raw = copy.get();
        dst.attach(std::move(copy));
        map.emplace_back(c.get(), raw);
        created.push_back(raw);
    }
    for (Transform* child : st.children_)
        if (child->gameObject().isAlive()) cloneSubtree(child->gameObject(), scene, dst.transform_, map, created);
    return dst;
}

GameObject& World::instantiate(const GameObject& source, std::optional<Vector3> position,
                               std::optional<Quaternion> rotation, Transform* parent) {
    GameObject* result = nullptr;
    // Wrapped in build() so that awake and onEnable wait until the whole subtree exists, its Refs
    // are redirected and the pose is set.
    build([&] {
        std::vector<std::pair<const Trackable*, Trackable*>> map;
        std::vector<Component*> created;
        std::vector<detail::ClonedRef> refs;
        Scene& scene = *sceneOf(parent);
        detail::beginCloneCapture(refs);
        try {
            result = &cloneSubtree(source, scene, parent, map, created);
        } catch (...) {
            // The capture points at the local `refs`, so it must end on this path too, or later
            // Ref copies would write into a list that is gone.
            detail::endCloneCapture();
            throw;
        }
        detail::endCloneCapture();
        // A Ref to an object or component inside the source is moved to its clone; one pointing
        // outside is not found here and keeps its target. Two clones of a cart thus each refer to
        // their own wheels but share a Ref to the road.
        std::unordered_map<const Trackable*, Trackable*> lookup(map.begin(), map.end());
        for (auto& r : refs) {
            auto it = lookup.find(r.target);
            if (it != lookup.end()) r.retarget(r.ref, it->second);
        }
        // World coordinates, converted through the parent. Without a position or rotation the
        // clone keeps the source's local one.
        if (position) result->transform().setPosition(*position);
        if (rotation) result->transform().setRotation(*rotation);
    });
    return *result;
}

void World::markDestroyed(GameObject& object) {
    if (object.pendingDestroy_) return;
    // Read first, because the onDisable callbacks below may change the active state.
    bool wasActive = object.activeInHierarchy();
    // Children first lose their callbacks, then the object itself.
    SmallList<Transform*, 16> kids;
    // A snapshot: an onDisable further down may add or move children while the loop runs.
    for (Transform* k : object.transform_->children_) kids.push_back(k);
    for (std::size_t i = 0; i < kids.size(); ++i) markDestroyed(kids[i]->gameObject());
    for (auto& c : object.components_) {
        if (wasActive && c->onEnableCalled_) {
            // Cleared before the call, so that onDisable does not run a second time if the
            // callback disables or destroys the component itself.
            c->onEnableCalled_ = false;
            guarded("onDisable", *c, [&] { c->onDisable(); });
        }
        if (auto b = dynamic_cast<Behaviour*>(c.get())) stopCoroutines(*b);
    }
    object.pendingDestroy_ = true;
    hierarchyChanged();
    // Only after the callbacks, so onDisable can still reach this object through Refs. From here
    // on they read as empty, while the memory stays until the sweep.
    for (auto& c : object.components_) c->markDead();
    object.markDead();
    destroyQueue_.push_back(&object);
}

void World::destroy(GameObject& object, float delay) {
    if (object.isPrefab()) {
        log::warning("prefab '{}' cannot be destroyed from a scene", object.name());
        return;
    }
    if (delay > 0) {
        // The due time is in scaled time, so it does not come nearer while the time scale is 0.
        // Holding a Ref lets the frame drop the entry if the object is gone before then.
        delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time + delay});
        return;
    }
    markDestroyed(object);
    // Within a frame or a build, loops further up may still hold raw pointers, so freeing waits
    // for the sweep at their end.
    if (!inFrame_ && !building()) sweepDestroyed();
}

void World::destroy(Component& component) {
    // An object cannot exist without its transform, so destroying the transform destroys the whole
    // object.
    if (&component == &component.gameObject().transform()) {
        destroy(component.gameObject());
        return;
    }
    if (!component.isAlive()) return;
    if (component.onEnableCalled_) {
        component.onEnableCalled_ = false;
        guarded("onDisable", component, [&] { component.onDisable(); });
    }
    if (auto b = dynamic_cast<Behaviour*>(&component)) stopCoroutines(*b);
    component.markDead();
    // The version moves now, when the component stops counting, and again in the sweep, when it
    // leaves the list.
    component.owner_->madeOver();
    componentDestroyQueue_.push_back(&component);
    if (!inFrame_ && !building()) sweepDestroyed();
}

void World::sweepDestroyed() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    // The queues are moved out so that an onDestroy which destroys more fills fresh ones; the
    // recursive call at the end handles those.
    auto objects = std::move(destroyQueue_);
    auto components = std::move(componentDestroyQueue_);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    // Objects come before single components. A component that was never awoken, because its object
    // was never active, gets no onDestroy.
    for (GameObject* o : objects)
        for (auto& c : o->components_)
            if (c->awoken_) guarded("onDestroy", *c, [&] { c->onDestroy(); });
    for (Component* c : components)
        if (c->awoken_) guarded("onDestroy", *c, [&] { c->onDestroy(); });

    // These lists hold raw pointers, so the dead must leave them before the components are freed
    // below.
    auto dead = [](Component* c) { return !c->isAlive(); };
    std::erase_if(callbackOrder_, dead);
    for (auto& list : hookOrder_) std::erase_if(list, dead);
    std::erase_if(newComponents_, dead);
    std::erase_if(startQueue_, dead);
    std::erase_if(buildCreated_, dead);
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.owner; });
    // A sequence whose owner is dead can never resume, so its frame is destroyed here. Sequences
    // merely stopped on a live owner are left to runCoroutines.
    for (auto& r : routines_)
        if (!r.owner && r.handle) {
            r.handle.destroy();
            r.handle = nullptr;
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });

    for (Component* c : components) {
        GameObject* owner = c->owner_;
        std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        owner->madeOver();
    }
    // Must come before the objects are freed, or a parent that stays would keep a dangling pointer
    // in its child list.
    for (GameObject* o : objects) o->transform_->detachFromParent();
    for (Scene* s : {active_.get(), persistent_.get()})
        std::erase_if(s->objects_, [](const std::unique_ptr<GameObject>& o) { return o->pendingDestroy_; });
    // onDestroy may itself destroy more.
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) sweepDestroyed();
}

void World::dontDestroyOnLoad(GameObject& object) {
    if (object.isPrefab() || !object.isAlive()) return;
    // The whole tree moves, whichever member was passed: for "UI/Canvas/MessageBox", naming the
    // message box also moves UI and Canvas. A tree split between two scenes would lose part of
    // itself at the next load.
    Transform& root = *object.transform().root();
    GameObject& top = root.gameObject();
    if (top.scene_ == persistent_.get()) return;
    Scene& from = *top.scene_;
    // Collected before anything moves, inactive objects included, with parents ahead of their
    // children.
    std::vector<GameObject*> subtree;
    top.visitSubtree(true, [&](const GameObject& o) {
        subtree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    for (GameObject* o : subtree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        persistent_->objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = persistent_.get();
        // A new join number, so that query order among the persistent objects follows the order
        // they arrived here, not their creation.
        o->joined_ = nextJoin_++;
    }
}

void World::forEachActiveObject(const std::function<void(GameObject&)>& fn) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (size_t i = 0; i < s->objects_.size(); ++i) {
            GameObject& o = *s->objects_[i];
            if (o.isAlive() && o.activeInHierarchy()) fn(o);
        }
}

GameObject* World::find(std::string_view nameOrPath) const {
    // Without a slash the first active object of that name wins, those of the active scene coming
    // before persistent ones.
    if (nameOrPath.find('/') == std::string_view::npos) {
        GameObject* found = nullptr;
        forEachActiveObject([&](GameObject& o) {
            if (!found && o.name() == nameOrPath) found = &o;
        });
        return found;
    }
    std::string_view path = nameOrPath;
    // A leading slash allows only roots as the first part; without it any active object of that
    // name may start the path. "/UI/Canvas/Box" splits into first "UI" and rest "Canvas/Box".
    bool rootOnly = path.front() == '/';
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* found = nullptr;
    forEachActiveObject([&](GameObject& o) {
        if (found || o.name() != first) return;
        if (rootOnly && o.transform().parent()) return;
        if (rest.empty()) {
            found = &o;
            return;
        }
        Transform* t = o.transform().find(rest);
        // Transform::find also returns inactive children, so the target is checked here. On a miss
        // the search goes on with the next object named like the first part.
        if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
    });
    return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachActiveObject([&](GameObject& o) {
        if (!found && o.compareTag(tag)) found = &o;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachActiveObject([&](GameObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
    });
    return out;
}

// Templates in the prefab store are not counted, nor are objects marked but not yet swept.
std::size_t World::liveObjectCount() const {
    std::size_t n = 0;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o->isAlive()) ++n;
    return n;
}

std::size_t World::liveComponentCount() const {
    std::size_t n = 0;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o->isAlive())
                for (auto& c : o->components_)
                    if (c->isAlive()) ++n;
    return n;
}

// --- lifecycle -----------------------------------------------------------------------------

void World::componentAttached(Component& c) {
    if (c.owner_->isPrefab()) return;
    // Systems hear of the component before its awake, and also when its object is inactive.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->componentAdded(c);
    newComponents_.push_back(&c);
    if (building()) {
        // Activation waits for the end of the outermost build, so awake sees every object the
        // build makes.
        buildCreated_.push_back(&c);
        return;
    }
    if (c.owner_->activeInHierarchy()) componentActivated(c);
}

void World::componentActivated(Component& c) {
    if (!c.isAlive() || c.owner_->isPrefab()) return;
    if (!c.awoken_) {
        // Set before the call, so that an awake which reactivates its own object cannot run twice.
        c.awoken_ = true;
        guarded("awake", c, [&] { c.awake(); });
        if (!c.started_) {
            startQueue_.push_back(&c);
            startsDue_ = true;
        }
    }
    // Checked afresh, because awake may have destroyed or disabled the component or deactivated
    // its object, or already caused onEnable. A disabled component is therefore awoken but not
    // enabled.
    if (c.isAlive() && c.enabled_ && !c.onEnableCalled_ && c.owner_->activeInHierarchy()) {
        c.onEnableCalled_ = true;
        startsDue_ = true;
        guarded("onEnable", c, [&] { c.onEnable(); });
    }
}

void World::awakeComponents(const std::vector<Component*>& list) {
    for (Component* c : list)
        if (c->isAlive() && c->owner_->activeInHierarchy()) componentActivated(*c);
}

void World::build(const std::function<void()>& fn) {
    ++buildDepth_;
    try {
        fn();
    } catch (...) {
        --buildDepth_;
        throw;
    }
    // Only the outermost build goes on to activate components; an inner one leaves its own in
    // buildCreated_.
    if (--buildDepth_ > 0) return;
    // Taken out first, since an awake may start another build that fills buildCreated_ again.
    auto list = std::move(buildCreated_);
    buildCreated_.clear();
    awakeComponents(list);
    // Destroys asked for during the build were only marked; outside a frame this is where they are
    // swept.
    if (!inFrame_) sweepDestroyed();
}

namespace {
// Ties in execution order fall back to the creation index, which makes the call order repeatable.
bool byOrder(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->creationIndex() < b->creationIndex();
}

// A stable sort by insertion: the lists sorted here are short or nearly in order already,
// and std::stable_sort would ask the heap for a buffer.
void insertionSort(std::vector<Component*>::iterator first, std::vector<Component*>::iterator last) {
    // An item moves back only while it sorts before its neighbour: orders 1, 3, 2 need one swap,
    // and a sorted list needs none.
    for (auto i = first; i != last; ++i)
        for (auto j = i; j != first && byOrder(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}
}  // namespace

void World::mergeNewComponents() {
    if (newComponents_.empty()) return;
    // The old length marks where the newcomers begin.
    auto joined = static_cast<std::ptrdiff_t>(callbackOrder_.size());
    for (Component* c : newComponents_)
        if (c->isAlive()) callbackOrder_.push_back(c);
    newComponents_.clear();
    // Objects join a few at a time into a long list that is still in order (unless an
    // execution order changed): sorting the newcomers and merging them in gives the same
    // stable order as sorting everything. The merge goes through a list kept for its room.
    auto tail = callbackOrder_.begin() + joined;
    if (std::is_sorted(callbackOrder_.begin(), tail, byOrder)) {
        insertionSort(tail, callbackOrder_.end());
        // No merge is needed when the first newcomer sorts after the last old entry: orders 0, 0,
        // 5 followed by 5, 7 are already in place, as the later creation index breaks the tie. A
        // newcomer of order 3 needs the merge.
        if (joined > 0 && tail != callbackOrder_.end() && byOrder(*tail, *(tail - 1))) {
            mergeScratch_.clear();
            std::merge(callbackOrder_.begin(), tail, tail, callbackOrder_.end(), std::back_inserter(mergeScratch_), byOrder);
            callbackOrder_.swap(mergeScratch_);
        }
    } else {
        std::stable_sort(callbackOrder_.begin(), callbackOrder_.end(), byOrder);
    }
    // Each hook's list is a filtered copy in the same order, so a frame visits only components
    // that have that callback. The lists are rebuilt whole because a newcomer can land anywhere in
    // the order.
    for (std::size_t bit = 0; bit < hookOrder_.size(); ++bit) {
        auto& list = hookOrder_[bit];
        list.clear();
        for (Component* c : callbackOrder_)
            if (c->hooks_ & (1u << bit)) list.push_back(c);
    }
}

void World::runStarts() {
    // Until a component joins the queue or some component is enabled, everything queued
    // keeps waiting.
    if (startQueue_.empty() || !startsDue_) return;
    // Cleared before any start runs, so that a start which enables or adds something sets it again
    // for the next call.
    startsDue_ = false;
    // Components waiting for their object stay queued, in order, frame after frame.
    if (!std::is_sorted(startQueue_.begin(), startQueue_.end(), byOrder)) insertionSort(startQueue_.begin(), startQueue_.end());
    // The queue is swapped with a spare list, so that neither gives its room back.
    std::vector<Component*>& queue = startsRunning_;
    // The start callbacks may queue more components; those land in startQueue_ while this loop
    // walks the other list, and wait for the next call.
    queue.swap(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
        if (!c->isAlive()) continue;
        if (c->started_) continue;
        if (!c->onEnableCalled_) {
            startQueue_.push_back(c);  // waits until it is enabled on an active object
            continue;
        }
        c->started_ = true;
        guarded("start", *c, [&] { c->start(); });
    }
    queue.clear();
}

template <class F>
void World::forEachCallback(std::uint8_t hook, F&& f) {
    // Each hook is a single bit whose position picks the list: a hook of 8 has three trailing
    // zeros and reads hookOrder_[3]. A hook of 0 walks all merged components.
    const std::vector<Component*>& list = hook ? hookOrder_[static_cast<std::size_t>(std::countr_zero(hook))] : callbackOrder_;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Tested at each turn, because an earlier callback in the same pass may have disabled or
        // destroyed this component.
        if (!c->isAlive() || !c->onEnableCalled_ || !c->started_) continue;
        f(*c);
    }
}

void World::addSystem(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    systemCache_.clear();  // a type that had no system may have one now
}

std::size_t World::nextSystemSlot() {
    // One counter for the whole program, so a slot number means the same in each world's cache.
    static std::atomic<std::size_t> next{0};
    return next++;
}

void World::rememberSystem(std::size_t slot, void* found) const {
    if (systemsClosing_) return;
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    // A failed lookup is remembered as well, as a null pointer with the flag set; addSystem clears
    // the cache for that reason.
    systemCache_[slot] = {found, true};
}

void World::frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    inFrame_ = true;
    TimeState& t = time_;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    // The cap comes before the scale: a frame of 1 s with a maximum of 1/3 s and a time scale of
    // 0.5 advances scaled time by 1/6 s. unscaledTime still gets the full second.
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeFrame();
    // Merged before runStarts, so a component that starts now also gets its first update in this
    // frame. One created later in the frame waits for the next.
    mergeNewComponents();
    runStarts();

    // Physics steps at a fixed step; a long frame is capped so that catch-up cannot spiral.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. With 0.05 s gathered
    // and a step of 0.02, two steps run and 0.01 s stays for the next frame.
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        forEachCallback(Component::kFixedUpdate, [](Component& c) { guarded("fixedUpdate", c, [&] { c.fixedUpdate(); }); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    // At the cap the remaining time is dropped, so the next frame does not inherit the backlog.
    if (steps == t.maxFixedStepsPerFrame) t.fixedAccumulator = 0;

    forEachCallback(Component::kUpdate, [](Component& c) { guarded("update", c, [&] { c.update(); }); });
    // Delayed calls and sequences run between update and lateUpdate, so lateUpdate sees what they
    // changed.
    runInvokes();
    runCoroutines();
    forEachCallback(Component::kLateUpdate, [](Component& c) { guarded("lateUpdate", c, [&] { c.lateUpdate(); }); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
    forEachCallback(Component::kOnGUI, [](Component& c) { guarded("onGUI", c, [&] { c.onGUI(); }); });

    // The index moves on only when nothing was erased. An entry whose object was already destroyed
    // some other way is just dropped.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.due <= t.time) {
            GameObject* o = d.object.get();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            markDestroyed(*o);
        } else {
            ++i;
        }
    }
    // The callback loops of this frame are over, so what was marked during them can be freed.
    sweepDestroyed();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();

    for (size_t i = 0; i < asyncLoads_.size();) {
        auto op = asyncLoads_[i];
        // The first pass only raises progress to 0.9; the scene loads in a later frame at the
        // earliest, once allowSceneActivation is set. Until then the request stays listed.
        if (op->progress < 0.9f) {
            op->progress = 0.9f;
            ++i;
        } else if (op->allowSceneActivation) {
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            // Cleared during the load so that the build at its end sweeps what it destroyed, as it
            // does outside a frame.
            inFrame_ = false;
            performSceneLoad(op->scene);
            inFrame_ = true;
            op->progress = 1.0f;
            op->isDone = true;
        } else {
            ++i;
        }
    }
    if (pendingLoad_) {
        // Copied and reset before loading, so that a loadScene made during the load can leave a
        // new request.
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        inFrame_ = false;
        performSceneLoad(name);
    }
    inFrame_ = false;
    ++t.frameCount;
}

void World::applicationPause(bool paused) {
    mergeNewComponents();
    // Hook 0 reaches components whatever hooks they have, but still only enabled ones that have
    // started.
    forEachCallback(0, [paused](Component& c) { guarded("onApplicationPause", c, [&] { c.onApplicationPause(paused); }); });
}

// --- delayed calls and sequences -----------------------------------------------------------

void World::registerInvoke(Behaviour& owner, std::string_view op, float delay, float repeat) {
    if (delay < 0) delay = 0;
    // The name is kept once in invokeNames_ and entries hold a pointer to it, so stored names must
    // stay at their address while a call may use them.
    auto name = invokeNames_.find(op);
    if (name == invokeNames_.end()) name = invokeNames_.emplace(op).first;
    invokes_.push_back({Ref<Behaviour>(&owner), &owner, &*name, time_.time + delay, repeat, nextInvokeSeq_++});
}

void World::cancelInvokes(const Behaviour& owner, const std::string_view* op) {
    // Without `op`, all the owner's calls go. Matching by address also works once the owner's Ref
    // reads as empty.
    std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.ownerKey == &owner && (!op || *e.op == *op); });
}

bool World::hasInvoke(const Behaviour& owner, const std::string_view* op) const {
    for (auto& e : invokes_)
        if (e.ownerKey == &owner && e.owner && (!op || *e.op == *op)) return true;
    return false;
}

void World::runInvokes() {
    if (invokes_.empty()) return;
    std::vector<DueInvoke>& due = dueInvokes_;
    due.clear();
    // Only due times and sequence numbers are copied, because the calls below may add, cancel or
    // move entries. A call registered by one of them waits for the next pass.
    for (auto& e : invokes_)
        if (e.due <= time_.time + 1e-9) due.push_back({e.due, e.seq});
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const DueInvoke& a, const DueInvoke& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    auto findSeq = [this](std::uint64_t seq) -> InvokeEntry* {
        for (auto& e : invokes_)
            if (e.seq == seq) return &e;
        return nullptr;
    };
    for (const DueInvoke& d : due) {
        InvokeEntry* e = findSeq(d.seq);
        if (!e) continue;  // cancelled by an earlier call
        Behaviour* owner = e->owner.get();
        // The name outlives the entry, which the call may cancel or move.
        const std::string& op = *e->op;
        // Rescheduled before the call, so that the operation can cancel its own repetition. Due at
        // 1.0 with repeat 0.5, a pass at 1.2 sets 1.5; a pass at 3.0 sets 3.5, so missed calls are
        // skipped, not made up. The minimum step keeps a repeat of 0 moving forward.
        if (e->repeat >= 0) {
            e->due += std::max(e->repeat, 1e-6f);
            if (e->due <= time_.time) e->due = time_.time + std::max(e->repeat, 1e-6f);
        } else {
            // Removed before the call, so the operation may register itself again without the new
            // entry being lost.
            std::erase_if(invokes_, [&](const InvokeEntry& x) { return x.seq == d.seq; });
        }
        if (!owner) continue;
        bool called = false;
        guarded("delayed call", *owner, [&] { called = owner->callOperation(op); });
        if (!called) log::error("delayed call {} on '{}' has no such operation", op, owner->name());
    }
    due.clear();
}

void World::startCoroutine(Behaviour& owner, Coroutine routine) {
    // release() hands over the handle, so each path below must destroy it or store it in
    // routines_.
    Coroutine::Handle h = routine.release();
    if (!h) return;
    if (h.done()) {
        h.destroy();
        return;
    }
    if (!owner.gameObject().activeInHierarchy()) {
        log::warning("sequence not started: '{}' is inactive", owner.name());
        h.destroy();
        return;
    }
    routines_.push_back({Ref<Behaviour>(&owner), &owner, h, false});
    // A wait for the next frame records the current frame number and is ready once the counter has
    // passed it: recorded in frame 10, it resumes in frame 11, even though runCoroutines may still
    // run in frame 10.
    h.promise().until = h.promise().wait == WaitKind::NextFrame ? static_cast<double>(time_.frameCount) : h.promise().until;
}

void World::stopCoroutines(const Behaviour& owner) {
    // Only flagged, because a sequence may stop itself while it is running; its frame is destroyed
    // later, in runCoroutines or in a sweep.
    for (auto& r : routines_)
        if (r.ownerKey == &owner) r.stopped = true;
}

void World::runCoroutines() {
    // Fixed in advance, so sequences started by the ones resumed here wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped || !routines_[i].owner) continue;
        // Copied, because the resumed code may start sequences and make routines_ reallocate. The
        // promise lives in the coroutine's own frame and does not move.
        Coroutine::Handle h = routines_[i].handle;
        auto& p = h.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None: ready = true; break;
            case WaitKind::NextFrame: ready = p.until < static_cast<double>(time_.frameCount); break;
            case WaitKind::ScaledUntil: ready = time_.time + 1e-9 >= p.until; break;
            case WaitKind::RealtimeUntil: ready = time_.unscaledTime + 1e-9 >= p.until; break;
            case WaitKind::Condition: ready = !p.condition || p.condition(); break;
        }
        if (!ready) continue;
        // Reset before resuming, so an old wait is not taken for a new one; a sequence that
        // suspends without setting a wait is ready again in the next pass.
        p.wait = WaitKind::None;
        h.resume();
        if (!h.done() && h.promise().wait == WaitKind::NextFrame) h.promise().until = static_cast<double>(time_.frameCount);
        if (h.done()) routines_[i].stopped = true;
    }
    // Frames are destroyed after the loop, when no sequence is running and the indices no longer
    // matter.
    for (auto& r : routines_)
        if (r.stopped || !r.owner) {
            if (r.handle) r.handle.destroy();
            r.handle = nullptr;
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// --- scenes --------------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool World::hasScene(std::string_view name) const { return sceneBuilders_.find(name) != sceneBuilders_.end(); }

void World::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::error("scene '{}' does not exist", name);
        return;
    }
    if (inFrame_ || building() || loadHolds_ > 0) {
        // Only one request is kept: a second loadScene before the load happens replaces the first.
        pendingLoad_ = name;
        return;
    }
    performSceneLoad(name);
}

World::SceneLoadHold::SceneLoadHold(World& world) : world_(world) { ++world_.loadHolds_; }

World::SceneLoadHold::~SceneLoadHold() {
    // Only the release of the last hold loads, and only outside frames and builds; otherwise the
    // request stays and the end of a frame picks it up.
    if (--world_.loadHolds_ > 0 || world_.inFrame_ || world_.building() || !world_.pendingLoad_) return;
    std::string name = *world_.pendingLoad_;
    world_.pendingLoad_.reset();
    // Caught here because an exception leaving a destructor would end the program.
    try {
        world_.performSceneLoad(name);
    } catch (const std::exception& e) {
        log::error("loading scene '{}' failed: {}", name, e.what());
    } catch (...) {
        log::error("loading scene '{}' failed", name);
    }
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene = name;
    if (!hasScene(name)) {
        log::error("scene '{}' does not exist", name);
        // The caller gets an operation that is already done rather than null, so code waiting for
        // isDone does not hang.
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

void World::performSceneLoad(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) return;
    for (GameObject* root : active_->rootObjects()) markDestroyed(*root);
    // Swept while active_ is still the old scene, since the sweep removes objects from the scene
    // active_ points to. Persistent objects are not marked and stay.
    sweepDestroyed();
    // The old scene's templates go with it; the new scene's builder makes its own again.
    dropPrefabsOf(*active_);
    active_ = std::make_unique<Scene>(name);
    sceneLoaded_ = true;
    // A copy, so the builder stays whole if it registers a scene of the same name while it runs.
    SceneBuilder builder = it->second;
    build([&] { builder(*this); });
    // By now the new components have had awake and onEnable, but their start waits for the next
    // frame.
    sceneLoaded.invoke(name);
}

// --- layers --------------------------------------------------------------------------------

int World::nameToLayer(std::string_view name) const {
    // The lowest matching slot wins. Slots without a name are skipped, so an empty name finds no
    // layer and gives -1.
    for (int i = 0; i < kLayerCount; ++i)
        if (!layers_[static_cast<size_t>(i)].empty() && layers_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string World::layerToName(int layer) const {
    // Out of range gives an empty name, the same answer as for a slot that was not defined.
    if (layer < 0 || layer >= kLayerCount) return {};
    return layers_[static_cast<size_t>(layer)];
}

void World::defineLayer(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        log::error("layer {} is out of range", layer);
        return;
    }
    layers_[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
