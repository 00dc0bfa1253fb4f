/*
 * Holds operations as pairs of name and function, searched linearly. Delayed calls and coroutines
 * go to the object's world, together with this behaviour as their owner. Those methods reach the
 * world through gameObject(), so the component must already be attached to an object.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void Behaviour::addOperation(std::string name, Operation op) {
    for (auto& [n, existing] : operations_)
        if (n == name) {
            // Replacing in place keeps each name unique, so the searches below may stop at the
            // first match.
            existing = std::move(op);
            return;
        }
    operations_.emplace_back(std::move(name), std::move(op));
}

bool Behaviour::hasOperation(const std::string& name) const {
    for (auto& entry : operations_)
        if (entry.first == name) return true;
    return false;
}

bool Behaviour::callOperation(const std::string& name, const Args& args) {
    for (auto& [n, op] : operations_)
        if (n == name) {
            Operation call = op;  // the operation may re-expose or destroy us
            call(*this, args);
            return true;
        }
    return false;
}

void Behaviour::invoke(std::string_view operation, float delay) {
    gameObject().world().registerInvoke(*this, operation, delay, -1.0f);
}

void Behaviour::invokeRepeating(std::string_view operation, float delay, float repeatRate) {
    // A negative rate becomes 0, because invoke passes -1 for a call without repeats: -2 arrives
    // as 0, not as a single call.
    gameObject().world().registerInvoke(*this, operation, delay, repeatRate < 0 ? 0 : repeatRate);
}

void Behaviour::cancelInvoke(std::string_view operation) {
    gameObject().world().cancelInvokes(*this, &operation);
}

// The null pointer stands for "whatever the operation", where the overload above passes a name.
void Behaviour::cancelInvoke() { gameObject().world().cancelInvokes(*this, nullptr); }

bool Behaviour::isInvoking(std::string_view operation) const {
    return gameObject().world().hasInvoke(*this, &operation);
}

bool Behaviour::isInvoking() const { return gameObject().world().hasInvoke(*this, nullptr); }

void Behaviour::startCoroutine(Coroutine routine) {
    gameObject().world().startCoroutine(*this, std::move(routine));
}

void Behaviour::stopAllCoroutines() { gameObject().world().stopCoroutines(*this); }

}  // namespace engine
