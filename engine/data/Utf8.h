#pragma once
#include <string_view>

namespace engine {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogate code points
// (U+D800..U+DFFF), nothing above U+10FFFF, no truncated or stray continuation bytes.
bool isValidUtf8(std::string_view bytes);

}  // namespace engine
