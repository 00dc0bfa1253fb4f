#pragma once
// The argument of a call by operation name: an array of typed values.
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, double, std::string, Vector3>;
using Args = std::vector<Value>;

// Reads a value as a number: bool/int/float/double convert; anything else gives `fallback`.
float valueAsFloat(const Value& v, float fallback = 0.0f);
int valueAsInt(const Value& v, int fallback = 0);

}  // namespace engine
