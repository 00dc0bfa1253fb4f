/*
 * Looks up each listed GL function by its full name and collects all failures, so one message can
 * report everything the driver lacks.
 */
#include "engine/backend/gl/GlApi.h"

namespace engine::gl {

bool GlApi::load(Loader loader, std::string& missing) {
    missing.clear();
#define KIPU_GL_LOAD(name, type)                                        \
    name = reinterpret_cast<type>(loader("gl" #name));                  \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    KIPU_GL_FUNCTIONS(KIPU_GL_LOAD)
#undef KIPU_GL_LOAD
    return missing.empty();
}

}  // namespace engine::gl
