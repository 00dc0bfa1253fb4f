/*
 * Blends four-component vectors linearly, clamping t first so the blend doesn't run past either
 * end.
 */
#include "engine/core/Vector4.h"

#include "engine/core/Mathf.h"

namespace engine {

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

}  // namespace engine
