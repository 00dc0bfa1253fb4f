#pragma once
// The event of a widget (a button's click, a slider's change). It has two lists of
// listeners:
// - persistent listeners, set in content: a target object and an operation name, delivered
//   by sendMessage with the listener's fixed argument, or else with the event's own values
//   (a slider's value, a toggle's state; for pointer events the screen position and the
//   canvas position as two 3-vectors). Each can be switched off and on by its position.
// - code listeners (runtime), added and removed by code; removeAllListeners() removes only
//   these, so content wiring survives a screen that re-binds a button.
// Persistent listeners run first, then the code listeners. A listener that throws is logged
// and the others still run. A copy (a cloned prefab) keeps the persistent listeners only.
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

struct PersistentCall {
    Ref<GameObject> target;
    std::string operation;
    std::optional<Value> argument;  // a fixed argument; without one the event's values go
    bool enabled = true;
};

// The values an event hands to its persistent listeners.
inline Args eventArgs() { return {}; }
inline Args eventArgs(bool v) { return {Value(v)}; }
inline Args eventArgs(int v) { return {Value(v)}; }
inline Args eventArgs(float v) { return {Value(v)}; }
inline Args eventArgs(const std::string& v) { return {Value(v)}; }
Args eventArgs(const PointerEvent& e);

namespace detail {
void callPersistent(const std::vector<PersistentCall>& calls, const Args& dynamicArgs);
void logListenerFailure(const char* what);
}  // namespace detail

template <class... A>
class UiEvent {
public:
    using Handler = std::function<void(A...)>;
    using Id = typename CallbackList<A...>::Id;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : persistent_(other.persistent_) {}
    UiEvent& operator=(const UiEvent& other) {
        persistent_ = other.persistent_;
        runtime_.clear();
        return *this;
    }

    // --- code listeners ---
    Id addListener(Handler h, const void* owner = nullptr) {
        return runtime_.add(
            [h = std::move(h)](A... args) {
                try {
                    h(args...);
                } catch (const std::exception& e) {
                    detail::logListenerFailure(e.what());
                } catch (...) {
                    detail::logListenerFailure("unknown exception");
                }
            },
            owner);
    }
    Id add(Handler h, const void* owner = nullptr) { return addListener(std::move(h), owner); }
    void removeListener(Id id) { runtime_.remove(id); }
    void remove(Id id) { runtime_.remove(id); }
    void removeOwner(const void* owner) { runtime_.removeOwner(owner); }
    void removeAllListeners() { runtime_.clear(); }
    std::size_t listenerCount() const { return runtime_.size(); }

    // --- persistent listeners ---
    void addPersistentListener(GameObject& target, std::string operation, std::optional<Value> argument = std::nullopt) {
        persistent_.push_back({Ref<GameObject>(target), std::move(operation), std::move(argument), true});
    }
    int persistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    const PersistentCall* persistentListener(int index) const {
        return index >= 0 && index < persistentListenerCount() ? &persistent_[static_cast<std::size_t>(index)] : nullptr;
    }
    // Switches the persistent listener at `index` (from 0) off or on; false when there is none.
    bool setPersistentListenerEnabled(int index, bool on) {
        if (index < 0 || index >= persistentListenerCount()) return false;
        persistent_[static_cast<std::size_t>(index)].enabled = on;
        return true;
    }
    void removePersistentListeners() { persistent_.clear(); }

    void invoke(A... args) const {
        if (!persistent_.empty()) detail::callPersistent(persistent_, eventArgs(args...));
        runtime_.invoke(args...);
    }
    void operator()(A... args) const { invoke(args...); }

private:
    std::vector<PersistentCall> persistent_;
    CallbackList<A...> runtime_;
};

}  // namespace engine
