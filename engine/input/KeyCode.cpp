/*
 * Maps keys to names and back through a table built from the same key list as the enum, so a key's
 * number is its index in the table.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
#define KIPU_KEY_NAME(name) #name,
    KIPU_KEY_CODES(KIPU_KEY_NAME)
#undef KIPU_KEY_NAME
};
}  // namespace

std::string_view keyName(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? kNames[static_cast<std::size_t>(i)] : kNames[0];
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    // Starts at 1, so the text "None" finds no key.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
