/*
 * Converts a Value to a number by testing its held type, the function's own result type first;
 * text, vectors and empty values give the fallback.
 */
#include "engine/scene/Value.h"

namespace engine {

float valueAsFloat(const Value& v, float fallback) {
    if (auto p = std::get_if<float>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return static_cast<float>(*p);
    if (auto p = std::get_if<double>(&v)) return static_cast<float>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0f : 0.0f;
    return fallback;
}

int valueAsInt(const Value& v, int fallback) {
    if (auto p = std::get_if<int>(&v)) return *p;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<float>(&v)) return static_cast<int>(*p);
    if (auto p = std::get_if<double>(&v)) return static_cast<int>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    return fallback;
}

}  // namespace engine
