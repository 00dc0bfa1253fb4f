#pragma once
// Weak references to scene objects and components. A Ref reads as empty once its target is
// destroyed, so a behaviour may keep one across frames without ever dangling.
#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Trackable;

namespace detail {
// While a hierarchy is being cloned, Refs copied into the clone register here so that the
// ones pointing inside the source hierarchy can be retargeted to the matching clones.
using RetargetFn = void (*)(void* ref, Trackable* newTarget);
void noteClonedRef(void* ref, const Trackable* target, RetargetFn retarget);
bool cloneInProgress();
}  // namespace detail

// Base of everything a Ref can point at (GameObject, Component).
class Trackable {
public:
    Trackable() : life_(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) : life_(std::make_shared<LifeToken>()) {}  // a copy is a new object
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { life_->alive = false; }

    bool isAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    friend class World;
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptrUnchecked()), life_(other.token()) {}

    Ref(const Ref& other) : ptr_(other.ptr_), life_(other.life_) {
        if (ptr_ && detail::cloneInProgress())
            detail::noteClonedRef(this, static_cast<const Trackable*>(ptr_), &Ref::retarget);
    }
    Ref& operator=(const Ref& other) = default;
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;

    void reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? static_cast<const Trackable*>(target)->lifeToken() : nullptr;
    }

    // The target, or nullptr once it has been destroyed (or was never set).
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // Used by the clone machinery and conversions; not for game code.
    T* ptrUnchecked() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return life_; }

private:
    static void retarget(void* self, Trackable* target) { static_cast<Ref*>(self)->reset(static_cast<T*>(target)); }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
