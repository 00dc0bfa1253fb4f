/*
 * Delivers an event to the listeners wired in content: UiEvent::invoke packs its arguments with
 * eventArgs and hands them to callPersistent, which sends one message per enabled call.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Vector3.h"

namespace engine {

Args eventArgs(const PointerEvent& e) {
    return {Value(Vector3{e.position.x, e.position.y, 0}), Value(Vector3{e.canvasPosition.x, e.canvasPosition.y, 0})};
}

namespace detail {

void logListenerFailure(const char* what) { log::error("UI event listener failed: {}", what); }

void callPersistent(const std::vector<PersistentCall>& calls, const Args& dynamicArgs) {
    // A copy: a listener may rewire the event it was called from.
    auto snapshot = calls;
    for (const PersistentCall& call : snapshot) {
        if (!call.enabled) continue;
        // Resolved just before each call, because an earlier listener may have destroyed this
        // target.
        GameObject* target = call.target.get();
        if (!target) {
            log::error("UI event: the target of '{}' no longer exists", call.operation);
            continue;
        }
        try {
            // A fixed argument replaces all the event's values, so a pointer listener then gets
            // one value, not two.
            target->sendMessage(call.operation, call.argument ? Args{*call.argument} : dynamicArgs);
        } catch (const std::exception& e) {
            logListenerFailure(e.what());
        } catch (...) {
            logListenerFailure("unknown exception");
        }
    }
}

}  // namespace detail
}  // namespace engine
