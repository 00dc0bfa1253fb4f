/*
 * Logs an exception that escapes a sequence and swallows it, so the coroutine reaches its final
 * suspend point instead of throwing into its resumer.
 */
#include "engine/scene/Coroutine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::error("sequence ended by an exception: {}", e.what());
    } catch (...) {
        log::error("sequence ended by an unknown exception");
    }
}

}  // namespace engine
