#pragma once
// Components live on game objects; the engine calls their hooks at fixed moments of a frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(const std::string& tag) const;

    // A disabled component gets no frame callbacks. Enabling runs onEnable (and awake first if
    // it never ran); disabling runs onDisable.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lower values get their callbacks earlier; ties keep creation order.
    int executionOrder() const { return executionOrder_; }
    void setExecutionOrder(int order);

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Hooks. awake runs once when the component first exists on an active object (for a
    // loaded scene or a clone, after the whole hierarchy is built); start runs once before
    // the component's first update.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

    // Sequence number in creation order; stable identity within a world.
    std::uint64_t creationIndex() const { return seq_; }

    // The per-frame hooks, as bits: the frame skips a component's hook that its type does
    // not override (the base one does nothing). kVisibility stands for onBecameVisible and
    // onBecameInvisible: only objects with such a listener need their renderers watched.
    enum Hook : std::uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kOnGUI = 8,
        kAllHooks = 15,
        kVisibility = 16,
    };
    template <class T> static constexpr std::uint8_t hooksOf();
    // Whether this component's type may override onBecameVisible or onBecameInvisible.
    bool listensForVisibility() const { return (hooks_ & kVisibility) != 0; }

    // A key of the component's own type (see detail::typeKey), or nullptr when it was made
    // some other way than by addComponent or a clone: component queries use it to skip the
    // type walk of a dynamic_cast.
    const void* typeKey() const { return typeKey_; }

private:
    friend class GameObject;
    friend class World;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* owner_ = nullptr;
    Cloner cloner_ = nullptr;
    const void* typeKey_ = nullptr;
    std::uint64_t seq_ = 0;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool registered_ = false;      // in the world's callback lists
    std::uint8_t hooks_ = kAllHooks | kVisibility;
};

namespace detail {
// One address per type in the program.
template <class T> const void* typeKey() {
    static const char key = 0;
    return &key;
}

// A component as a T, or nullptr: a dynamic_cast, done once per component type and then
// remembered as where in such a component its T part lies. Component queries run many times
// a frame, and a dynamic_cast that fails walks the type tree and compares type names.
template <class T> T* componentAs(Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return &c;
    } else {
        const void* type = c.typeKey();
        if (!type) return dynamic_cast<T*>(&c);
        struct Known {
            const void* type;
            std::ptrdiff_t offset;  // kNotA: a component of that type is no T
        };
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        thread_local std::vector<Known> known;
        for (const Known& k : known)
            if (k.type == type)
                return k.offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + k.offset);
        T* as = dynamic_cast<T*>(&c);
        known.push_back({type, as ? reinterpret_cast<char*>(as) - reinterpret_cast<char*>(&c) : kNotA});
        return as;
    }
}

// False only when T's hook is certainly the base one; an overload set or an inaccessible
// override counts as overridden.
#define KIPU_HOOK_OVERRIDDEN(hook)                                                          \
    template <class T> constexpr bool overrides_##hook() {                                  \
        if constexpr (requires { &T::hook; })                                               \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;              \
        else                                                                                \
            return true;                                                                    \
    }
KIPU_HOOK_OVERRIDDEN(fixedUpdate)
KIPU_HOOK_OVERRIDDEN(update)
KIPU_HOOK_OVERRIDDEN(lateUpdate)
KIPU_HOOK_OVERRIDDEN(onGUI)
KIPU_HOOK_OVERRIDDEN(onBecameVisible)
KIPU_HOOK_OVERRIDDEN(onBecameInvisible)
#undef KIPU_HOOK_OVERRIDDEN
}  // namespace detail

template <class T> constexpr std::uint8_t Component::hooksOf() {
    return static_cast<std::uint8_t>((detail::overrides_fixedUpdate<T>() ? kFixedUpdate : 0) |
                                     (detail::overrides_update<T>() ? kUpdate : 0) |
                                     (detail::overrides_lateUpdate<T>() ? kLateUpdate : 0) |
                                     (detail::overrides_onGUI<T>() ? kOnGUI : 0) |
                                     (detail::overrides_onBecameVisible<T>() || detail::overrides_onBecameInvisible<T>()
                                          ? kVisibility
                                          : 0));
}

}  // namespace engine
