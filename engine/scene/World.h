#pragma once
// The one engine object: owns the scenes, time, the systems (physics, input, audio, render),
// the registry of long-lived services and the scene-local singletons. A test that builds a
// fresh World gets a fresh game; nothing of the game lives outside it.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace engine {

class Behaviour;
class Resources;
class Storage;

// A part of the engine that takes part in the frame (physics, input, audio, renderer).
class System {
public:
    virtual ~System() = default;
    virtual void beforeFrame() {}             // input is read here
    virtual void fixedStep(float /*dt*/) {}   // after the physics-step callbacks of one step
    virtual void afterUpdate() {}             // after late update
    virtual void render() {}                  // before the immediate-mode GUI
    virtual void endFrame() {}
    // A component was added to an object of a scene (not to a prefab), before its awake.
    virtual void componentAdded(Component& /*c*/) {}
};

// A scene load in the background: progress stops at 0.9 while activation is held.
struct AsyncLoad {
    std::string scene;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in. Exactly one is current at a time (the newest alive).
    static World& current();
    static bool hasCurrent();

    TimeState& timeState() { return time_; }
    // Every random draw of the game goes through this generator (also reachable as the
    // service engine::Random), seeded by --seed.
    Random& random() { return service<Random>(); }
    void setSeed(std::uint64_t seed) { random().seed(seed); }
    // Content by path ("languages", "ui/quest"); the content folder beside the executable or in
    // the source tree unless the application set another one.
    Resources& resources();
    // The persistent data folder; the default one unless the application set another.
    Storage& storage();

    // --- objects -------------------------------------------------------------------
    // A new active object in the active scene (or under `parent`, in the parent's scene).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // A template object kept outside every scene: it gets no callbacks and is never found.
    // One made while a scene is loaded (by its builder, or later) is freed when that scene
    // is replaced; one made before the first scene load lives as long as the world.
    GameObject& createPrefab(std::string name, Transform* parent = nullptr);
    // Clones `source` and its subtree into the active scene (or under `parent`), keeping
    // every name exactly. References inside the cloned subtree point at the clones.
    GameObject& instantiate(const GameObject& source, std::optional<Vector3> position = std::nullopt,
                            std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);
    // Destroys the object (with its subtree) after `delay` seconds of scaled time, or at
    // once for delay 0: references read as empty immediately, memory is freed at the end of
    // the frame.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // Keeps a root object (and its subtree) across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const {
        T* out = nullptr;
        forEachActiveObject([&](GameObject& o) {
            if (!out) out = o.getComponent<T>();
        });
        return out;
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        forEachActiveObject([&](GameObject& o) {
            for (T* c : o.getComponents<T>()) out.push_back(c);
        });
        return out;
    }
    // Live objects of every loaded scene (not prefabs), for counts and state hashes.
    std::size_t liveObjectCount() const;
    // Live components of those objects (transforms included).
    std::size_t liveComponentCount() const;

    // --- frame -----------------------------------------------------------------------
    // One frame of `realDelta` seconds: input, physics steps, update, delayed calls and
    // sequences, late update, render, GUI, then pending destruction and scene loads.
    void frame(float realDelta);
    bool inFrame() const { return inFrame_; }
    void addSystem(std::unique_ptr<System> system);
    // The first system that is a T, or nullptr. Asked many times a frame (every key query,
    // every physics call), so each type's answer is kept until the set of systems changes.
    template <class T> T* system() const {
        std::size_t slot = systemSlot<T>();
        if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].found);
        T* found = nullptr;
        for (auto& s : systems_)
            if (auto p = dynamic_cast<T*>(s.get())) {
                found = p;
                break;
            }
        rememberSystem(slot, found);
        return found;
    }
    // Real suspend and resume of the application (window focus lost and regained).
    void applicationPause(bool paused);

    // --- scenes ----------------------------------------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Replaces the active scene; inside a frame it happens at the end of the frame, under a
    // SceneLoadHold when the hold ends.
    void loadScene(const std::string& name);
    // While one is alive, a scene load asked for waits until the outermost hold ends (or the
    // frame, inside one): the handler that asked for it, and the objects running it, are not
    // destroyed under it (a button's click delivered outside a frame).
    class SceneLoadHold {
    public:
        explicit SceneLoadHold(World& world);
        ~SceneLoadHold();
        SceneLoadHold(const SceneLoadHold&) = delete;
        SceneLoadHold& operator=(const SceneLoadHold&) = delete;

    private:
        World& world_;
    };
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    CallbackList<const std::string&> sceneLoaded;
    // Builds objects with their creation callbacks held until `fn` returns, as a scene
    // load does, so that wiring done after addComponent is seen by awake.
    void build(const std::function<void()>& fn);

    // --- layers ----------------------------------------------------------------------
    int nameToLayer(std::string_view name) const;  // -1 when unknown
    std::string layerToName(int layer) const;
    void defineLayer(int layer, std::string name);
    static constexpr int kLayerCount = 32;

    // --- services and singletons --------------------------------------------------------
    // Asked many times a frame (every GetInstance), so each type's answer is kept until the
    // set of services changes.
    template <class T> T* findService() const {
        std::size_t slot = systemSlot<T>();
        if (!servicesClosing_ && slot < serviceCache_.size() && serviceCache_[slot].known)
            return static_cast<T*>(serviceCache_[slot].found);
        auto it = services_.find(std::type_index(typeid(T)));
        T* found = it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
        if (!servicesClosing_) remember(serviceCache_, slot, found);
        return found;
    }
    template <class T> T& setService(std::unique_ptr<T> service) {
        T& ref = *service;
        auto key = std::type_index(typeid(T));
        if (!services_.count(key)) serviceOrder_.push_back(key);
        serviceCache_.clear();
        services_[key] = std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
        return ref;
    }
    // The service of type T, created with `args` on first use.
    template <class T, class... A> T& service(A&&... args) {
        if (T* s = findService<T>()) return *s;
        return setService(std::make_unique<T>(std::forward<A>(args)...));
    }
    template <class T> void removeService() {
        auto key = std::type_index(typeid(T));
        serviceCache_.clear();
        services_.erase(key);
        std::erase(serviceOrder_, key);
    }
    // Scene-local singletons: the newest registered component of a type (empty once it dies).
    template <class T> void registerInstance(T& component) {
        instanceCache_.clear();
        instances_[std::type_index(typeid(T))] = Ref<Component>(&component);
    }
    template <class T> T* instance() const {
        std::size_t slot = systemSlot<T>();
        if (slot >= instanceCache_.size() || !instanceCache_[slot].known) {
            // The map's entries stay where they are: the cache keeps the entry itself.
            auto it = instances_.find(std::type_index(typeid(T)));
            remember(instanceCache_, slot, it == instances_.end() ? nullptr : const_cast<Ref<Component>*>(&it->second));
        }
        const auto* entry = static_cast<const Ref<Component>*>(instanceCache_[slot].found);
        return entry ? static_cast<T*>(entry->get()) : nullptr;
    }

    // --- internal, used by the scene classes --------------------------------------------
    void componentAttached(Component& c);
    void componentActivated(Component& c);
    void registerInvoke(Behaviour& owner, std::string_view op, float delay, float repeat);
    void cancelInvokes(const Behaviour& owner, const std::string_view* op);
    bool hasInvoke(const Behaviour& owner, const std::string_view* op) const;
    void startCoroutine(Behaviour& owner, Coroutine routine);
    void stopCoroutines(const Behaviour& owner);
    bool building() const { return buildDepth_ > 0; }
    // An object's active flag, destruction or parent changed: cached activeInHierarchy
    // answers are stale.
    void hierarchyChanged() { ++hierarchyClock_; }
    // Components made so far: every existing component's creationIndex() is below it.
    std::uint64_t componentsMade() const { return nextComponentSeq_; }

private:
    friend class GameObject;
    struct InvokeEntry {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        const std::string* op;  // in invokeNames_
        double due;
        float repeat;  // < 0: once
        std::uint64_t seq;
    };
    struct RoutineEntry {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        Coroutine::Handle handle;
        bool stopped = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    GameObject& newObject(Scene& scene, std::string name, Transform* parent);
    GameObject& cloneSubtree(const GameObject& src, Scene& scene, Transform* parent,
                             std::vector<std::pair<const Trackable*, Trackable*>>& map,
                             std::vector<Component*>& created);
    void awakeComponents(const std::vector<Component*>& list);
    void markDestroyed(GameObject& object);
    void sweepDestroyed();
    void runStarts();
    void runInvokes();
    void runCoroutines();
    void performSceneLoad(const std::string& name);
    void dropPrefabsOf(const Scene& scene);
    void forEachActiveObject(const std::function<void(GameObject&)>& fn) const;
    // Calls f on every started, enabled component whose type has `hook` (0: every one).
    template <class F> void forEachCallback(std::uint8_t hook, F&& f);
    void mergeNewComponents();
    Scene* sceneOf(Transform* parent);

    static World* current_;
    World* previous_ = nullptr;

    TimeState time_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> prefabs_;
    bool sceneLoaded_ = false;  // a scene load has begun: active_ is a loaded scene
    std::vector<std::unique_ptr<System>> systems_;
    struct SystemSlot {
        void* found = nullptr;  // the T* for the slot's type
        bool known = false;
    };
    mutable std::vector<SystemSlot> systemCache_;  // by systemSlot<T>()
    bool systemsClosing_ = false;                  // systems are being destroyed: nothing is kept
    static std::size_t nextSystemSlot();
    template <class T> static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }
    void rememberSystem(std::size_t slot, void* found) const;
    // Keeps `found` as the answer of the type at `slot` in a cache like systemCache_.
    static void remember(std::vector<SystemSlot>& cache, std::size_t slot, void* found) {
        if (slot >= cache.size()) cache.resize(slot + 1);
        cache[slot] = {found, true};
    }
    mutable std::vector<SystemSlot> serviceCache_;   // by systemSlot<T>(): the service of each type
    mutable std::vector<SystemSlot> instanceCache_;  // by systemSlot<T>(): the instances_ entry of each type
    bool servicesClosing_ = false;                   // services are being destroyed: nothing is kept

    int nextObjectId_ = 1;
    std::uint64_t transformClock_ = 1;  // see Transform::poseClock
    std::uint64_t nextJoin_ = 1;        // see GameObject::queryOrder
    std::uint64_t hierarchyClock_ = 1;  // see hierarchyChanged
    std::uint64_t nextComponentSeq_ = 1;
    std::uint64_t nextInvokeSeq_ = 1;
    std::vector<Component*> callbackOrder_;   // sorted by (execution order, creation)
    // callbackOrder_ cut down to the components whose type has each frame hook (by bit index):
    // most components have none, and the frame walks these lists several times.
    std::array<std::vector<Component*>, 4> hookOrder_;
    std::vector<Component*> newComponents_;   // joined to callbackOrder_ at the next frame
    std::vector<Component*> mergeScratch_;    // the merge's, kept for its room
    bool orderDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startsRunning_;  // the queue being started, kept for its room
    bool startsDue_ = false;  // the start queue may hold a component that can start now
    std::vector<InvokeEntry> invokes_;
    // Every name a delayed call was made with: a handful, used over and over, so an entry
    // points at its name here instead of keeping a copy (the set never moves its strings).
    std::set<std::string, std::less<>> invokeNames_;
    struct DueInvoke {
        double due;
        std::uint64_t seq;
    };
    std::vector<DueInvoke> dueInvokes_;  // the calls due this frame, kept for its room
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Component*> buildCreated_;
    int buildDepth_ = 0;
    bool inFrame_ = false;

    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
    std::optional<std::string> pendingLoad_;
    int loadHolds_ = 0;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

    std::array<std::string, kLayerCount> layers_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::map<std::type_index, Ref<Component>> instances_;
};

// Shorthands for game code: the current world's operations.
inline GameObject& createObject(std::string name, Transform* parent = nullptr) {
    return World::current().createObject(std::move(name), parent);
}
inline GameObject& instantiate(const GameObject& source, std::optional<Vector3> position = std::nullopt,
                               std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr) {
    return World::current().instantiate(source, position, rotation, parent);
}
inline void destroy(GameObject& object, float delay = 0) { World::current().destroy(object, delay); }

}  // namespace engine
