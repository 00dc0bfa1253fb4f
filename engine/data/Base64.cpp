/*
 * Converts bytes to Base64 and back, working on groups of three bytes and four characters packed
 * into one 24-bit number. The public functions are thin wrappers: both encoders share one
 * template, and both decoders go through decodeOrLog, which turns an error text from decode into a
 * log line and an empty optional. The reverse lookup table is built from the alphabet at compile
 * time, so the two directions can't disagree.
 */
#include "engine/data/Base64.h"

#include "engine/core/Log.h"

#include <array>

namespace engine {
namespace {

void logWarning(const std::string& line) { engine::log::warning(line); }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    // Every byte starts out as invalid, because 0 is a real digit value (that of 'A').
    for (auto& v : table) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDecode = makeDecodeTable();

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimAsciiSpace(std::string_view s) {
    while (!s.empty() && isAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isAsciiSpace(s.back())) s.remove_suffix(1);
    return s;
}

template <class Bytes>
std::string encode(const Bytes& in) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // The casts to uint8_t matter for string input: a negative char would otherwise
        // sign-extend and overwrite the higher bits. "Man" packs to 0x4D616E, which splits into
        // 19, 22, 5, 46, or "TWFu".
        const std::uint32_t v = (std::uint32_t(std::uint8_t(in[i])) << 16) |
                                (std::uint32_t(std::uint8_t(in[i + 1])) << 8) | std::uint8_t(in[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = in.size() - i;
    if (rest == 1) {
        // One byte fills the first character and two bits of the second; the other four bits are
        // zero. "M" gives "TQ==".
        const std::uint32_t v = std::uint32_t(std::uint8_t(in[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        // Two bytes are 16 bits, so the third character carries four of them and two zero bits.
        // "Ma" gives "TWE=".
        const std::uint32_t v = (std::uint32_t(std::uint8_t(in[i])) << 16) | (std::uint32_t(std::uint8_t(in[i + 1])) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Decodes into any byte container; returns an error text, empty on success.
template <class Out>
std::string decode(std::string_view text, Out& out) {
    text = trimAsciiSpace(text);
    // Empty text passes this test and decodes to no bytes.
    if (text.size() % 4 != 0) return "length is not a multiple of 4";
    std::size_t pad = 0;
    // Looks at the last two characters alone. Any further "=" falls among the data characters
    // below and is rejected there, so "====" fails at its first character.
    if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t g = 0; g < text.size(); g += 4) {
        const bool last = g + 4 == text.size();
        const std::size_t dataChars = last ? 4 - pad : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[g + k];
            if (k >= dataChars) {
                // Shifting in zeros keeps the real digits at the same bit positions as in a full
                // group, so the byte extraction below needs no special case.
                v <<= 6;  // the "=" fill, already checked to sit at the end
                continue;
            }
            const std::uint8_t d = kDecode[static_cast<unsigned char>(c)];
            if (d == kInvalid) {
                if (c == '=') return "\"=\" before the end of the text";
                return fmt::format("invalid character 0x{:02x} at offset {}", static_cast<unsigned char>(c), g + k);
            }
            v = (v << 6) | d;
        }
        // Two digits hold 12 bits but just one byte, so everything below bit 16 must be zero.
        // "TR==" gives 0x4D1000 and is refused, while "TQ==" gives 0x4D0000.
        if (last && pad == 2 && (v & 0xFFFF) != 0) return "non-zero bits in the final group";
        if (last && pad == 1 && (v & 0xFF) != 0) return "non-zero bits in the final group";
        out.push_back(static_cast<typename Out::value_type>((v >> 16) & 0xFF));
        if (dataChars > 2) out.push_back(static_cast<typename Out::value_type>((v >> 8) & 0xFF));
        if (dataChars > 3) out.push_back(static_cast<typename Out::value_type>(v & 0xFF));
    }
    return {};
}

template <class Out>
std::optional<Out> decodeOrLog(std::string_view text) {
    // Decoding goes into a local, so bytes produced before an error are dropped and don't reach
    // the caller.
    Out out;
    const std::string error = decode(text, out);
    if (!error.empty()) {
        logWarning("Base64: " + error);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) { return encode(bytes); }
std::string base64Encode(std::string_view bytes) { return encode(bytes); }

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    return decodeOrLog<std::vector<std::uint8_t>>(text);
}

std::optional<std::string> base64DecodeToString(std::string_view text) { return decodeOrLog<std::string>(text); }

}  // namespace engine
