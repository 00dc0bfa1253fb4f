// The save file's content: the record's JSON with its checksum, in Base64.
#include <array>
#include <cstdint>
#include <string_view>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Utf8.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

namespace {

using Json = nlohmann::ordered_json;

// A record is three levels deep; anything much deeper is not one of ours.
constexpr int kMaxDepth = 64;

// CRC-32 (the polynomial of zip and PNG). Every change confined to 32 bits in a row is
// caught, so one damaged byte, or one Base64 character, never passes.
std::uint32_t crc32(std::string_view text) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : text) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The checksum covers the canonical text of every member but the checksum itself: the JSON
// object without that member, written again compactly - members in the file's order, no
// white space, strings with only the escapes JSON requires (other characters as UTF-8),
// integers in decimal, other numbers in shortest round-trip form with ".0" on integral
// values (1.0, 0.5). That is exactly how the game writes the record, so the checksum is of
// the very bytes before it; writing the text again rather than hashing the file's bytes keeps
// a file that was only re-indented by hand good, while any change to a key or a value shows.
// The value is the CRC-32 of that text as eight lowercase hex digits.
std::string checksumOf(const Json& membersWithoutChecksum) {
    return fmt::format("{:08x}", crc32(membersWithoutChecksum.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// The JSON object of a file, or a discarded value with `why` set. Nesting is bounded while
// parsing, so a hostile file cannot make the writing of the canonical text recurse deeply.
Json parseObject(const std::string& text, std::string& why) {
    bool tooDeep = false;
    Json doc = Json::parse(
        text,
        [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep) {
        why = "is nested too deeply to be a record";
        return Json(Json::value_t::discarded);
    }
    if (doc.is_discarded()) {
        why = "is not valid JSON";
        return doc;
    }
    if (!doc.is_object()) {
        why = "does not hold a record (a JSON object)";
        return Json(Json::value_t::discarded);
    }
    return doc;
}

bool isChecksumText(const Json& value) {
    if (!value.is_string()) return false;
    const auto& s = value.get_ref<const std::string&>();
    return s.size() == 8 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

SSaveLoad::Parsed::Parsed() = default;
SSaveLoad::Parsed::Parsed(Parsed&&) noexcept = default;
SSaveLoad::Parsed& SSaveLoad::Parsed::operator=(Parsed&&) noexcept = default;
SSaveLoad::Parsed::~Parsed() = default;

std::string SSaveLoad::encode(SGamePackageSaveNew& record) {
    record.pre_save();
    std::string json = engine::json::write(record);
    std::string why;
    const Json members = parseObject(json, why);
    // The record's own JSON is always an object; the checksum goes last, after the members
    // it covers, leaving them byte for byte as they were.
    if (!members.is_discarded() && json.size() >= 2 && json.back() == '}') {
        json.pop_back();
        json += fmt::format(",\"{}\":\"{}\"}}", kChecksumKey, checksumOf(members));
    }
    return engine::base64Encode(json);
}

std::string SSaveLoad::decode(const std::string& content, std::string* why) {
    auto bytes = engine::base64DecodeToString(content);
    if (!bytes) {
        if (why) *why = "is not valid Base64";
        return {};
    }
    if (!engine::isValidUtf8(*bytes)) {
        if (why) *why = "is not valid UTF-8";
        return {};
    }
    if (bytes->empty()) {
        if (why) *why = "is empty";
        return {};
    }
    return *bytes;
}

SSaveLoad::Parsed SSaveLoad::parse(const std::string& content, const SGamePackageSaveNew* base,
                                   const std::string& source) {
    Parsed p;
    const std::string json = decode(content, &p.why);
    if (json.empty()) return p;
    Json doc = parseObject(json, p.why);
    if (doc.is_discarded()) return p;
    if (auto it = doc.find(kChecksumKey); it != doc.end()) {
        if (!isChecksumText(*it)) {
            p.why = fmt::format("has a \"{}\" that is not eight hex digits", kChecksumKey);
            return p;
        }
        const std::string expected = it->get<std::string>();
        doc.erase(it);
        if (checksumOf(doc) != expected) {
            p.why = "does not match its checksum (the file changed after it was written)";
            return p;
        }
        p.checksummed = true;
    }
    auto record = base ? std::make_unique<SGamePackageSaveNew>(*base) : std::make_unique<SGamePackageSaveNew>();
    // The checksum key is one the record does not know: the overlay passes over it.
    if (auto result = engine::json::overlay(*record, json, source); !result) {
        p.why = result.error;
        return p;
    }
    p.fixes = record->keepInRange();
    p.record = std::move(record);
    return p;
}
