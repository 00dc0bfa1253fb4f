#pragma once
// Base64 with the standard alphabet (A-Z a-z 0-9 + /), "=" fill and no line breaks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Strict decoder: the text must be whole groups of four characters from the alphabet, with
// at most two "=" and only at the very end, and the unused bits of the last group must be
// zero (so every byte sequence has exactly one accepted text). ASCII white space before and
// after the text is ignored, because editors like to add a final newline; white space
// anywhere inside is an error. Returns nothing (and logs one line) on invalid input.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);
// The same, with the bytes in a string (the save file wraps UTF-8 text this way).
std::optional<std::string> base64DecodeToString(std::string_view text);

}  // namespace engine
