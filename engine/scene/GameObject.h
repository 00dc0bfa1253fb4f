#pragma once
// An object of a scene: a name, a tag, a layer, an active flag, a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SmallList.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Value.h"

namespace engine {

class Scene;
class World;
class GameObject;

namespace detail {
inline std::vector<const GameObject*>& subtreeWalkStack() {
    thread_local std::vector<const GameObject*> stack;
    return stack;
}
}  // namespace detail

class GameObject final : public Trackable {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Deactivation runs onDisable on the enabled components of the subtree and ends their
    // sequences; activation runs awake (the first time) and onEnable.
    void setActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    // Stable integer identity, unique within the world, never reused.
    int id() const { return id_; }
    Scene* scene() const { return scene_; }
    // Scene queries (finds, findObjectsOfType) visit objects in increasing query order: the
    // active scene's before the persistent ones, each scene's in the order they joined it.
    std::uint64_t queryOrder() const;
    World& world() const { return *world_; }
    bool isPrefab() const;

    // Adds a component. Outside a scene build its creation callback (awake, then onEnable)
    // runs at once when the object is active.
    template <class T, class... A>
    T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        c->hooks_ = Component::hooksOf<T>();
        c->typeKey_ = detail::typeKey<T>();
        if constexpr (std::is_copy_constructible_v<T>)
            c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        attach(std::move(c));
        return ref;
    }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (c->isAlive())
                if (auto p = detail::componentAs<T>(*c)) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->isAlive())
                if (auto p = detail::componentAs<T>(*c)) out.push_back(p);
        return out;
    }
    // Self first, then the children depth first in sibling order.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visitSubtree(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        // Straight into the one list: a list per object would ask the heap for each of them.
        std::vector<T*> out;
        forEachComponentInChildren<T>(includeInactive, [&](T* p) { out.push_back(p); });
        return out;
    }
    // Calls f(T*) for what getComponentsInChildren would list, in the same order, without
    // making the list.
    template <class T, class F> void forEachComponentInChildren(bool includeInactive, F&& f) const {
        visitSubtree(includeInactive, [&](const GameObject& o) {
            for (auto& c : o.components_)
                if (c->isAlive())
                    if (auto p = detail::componentAs<T>(*c)) f(p);
            return true;
        });
    }
    // Self first, then each parent up to the root.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* p = t->gameObject().getComponent<T>()) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInParent() const {
        std::vector<T*> out;
        for (const Transform* t = transform_; t; t = t->parent())
            for (auto& c : t->gameObject().components_)
                if (c->isAlive())
                    if (auto p = detail::componentAs<T>(*c)) out.push_back(p);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component joins or leaves the object, or its children change (one
    // joins, leaves or moves in the sibling order): what a cache built from the object's
    // make-up (the canvas's element tree) knows holds while the value stays.
    std::uint64_t makeupVersion() const { return makeup_; }

    // Call by operation name: every behaviour of this object with an operation of that name
    // receives it, disabled ones included. An inactive object receives nothing. When nothing
    // receives the call an error line is logged (unless `requireReceiver` is false).
    // Returns the number of receivers.
    int sendMessage(const std::string& operation, const Args& args = {}, bool requireReceiver = true);
    // The same for this object and every active descendant.
    int broadcastMessage(const std::string& operation, const Args& args = {}, bool requireReceiver = true);

    // Scene queries over the current world. Find sees active objects only; a path with '/'
    // ("UI/Canvas/MessageBox") is matched from a root object down.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(World& world, Scene* scene, std::string name, int id);

    void attach(std::unique_ptr<Component> c);
    template <class F> void visitSubtree(bool includeInactive, F&& f) const;
    void propagateActivation(bool becameActive);
    void madeOver() { ++makeup_; }

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int id_;
    std::uint64_t joined_ = 0;  // when the object joined its scene (World::nextJoin_)
    // A template made while a scene was loaded goes with that scene; one made before the
    // first scene load (nullptr) stays.
    const Scene* prefabOf_ = nullptr;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    std::uint64_t makeup_ = 0;  // see makeupVersion
    // activeInHierarchy as of the world's hierarchy clock value activeAt_.
    mutable bool activeCached_ = false;
    mutable std::uint64_t activeAt_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Depth first, parent before children, children in sibling order. `f` returns false to stop.
template <class F>
void GameObject::visitSubtree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return;
    // One stack for every walk of the thread, kept for its room: a wide subtree (a cart and
    // its riders) would otherwise ask the heap for a growing stack on every walk. A walk begun
    // from inside f works above the entries of the walk that called it and leaves them be.
    std::vector<const GameObject*>& stack = detail::subtreeWalkStack();
    const std::size_t base = stack.size();
    struct Unwind {
        std::vector<const GameObject*>& stack;
        std::size_t base;
        ~Unwind() { stack.resize(base); }
    } unwind{stack, base};
    stack.push_back(this);
    while (stack.size() > base) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!f(*o)) return;
        const auto& kids = o->transform_->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const GameObject& k = (*it)->gameObject();
            if (!k.isAlive() || (!includeInactive && !k.activeSelf())) continue;
            stack.push_back(&k);
        }
    }
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }

}  // namespace engine
