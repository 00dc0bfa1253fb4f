/*
 * Turns recorded input into JSON lines and back. The writers each build one line from a header, an
 * event or a frame count; parse walks a whole text, checks the header first, hands event lines to
 * readEvent and stops at the first problem with its line number. Writers and reader share one
 * table of event names and the same choice of members per event type, so a change on one side
 * needs its match on the other.
 */
#include "engine/input/InputRecord.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine::inputrecord {

using nlohmann::json;

namespace {

// Used in both directions, by typeName for writing and typeOf for reading. The names are part of
// the file format: changing one makes existing recordings unreadable. The array size has to grow
// with the enum.
constexpr std::array<std::pair<InputEventType, std::string_view>, 11> kTypes = {{
    {InputEventType::TouchDown, "touchDown"},
    {InputEventType::TouchMove, "touchMove"},
    {InputEventType::TouchUp, "touchUp"},
    {InputEventType::TouchCancel, "touchCancel"},
    {InputEventType::KeyDown, "keyDown"},
    {InputEventType::KeyUp, "keyUp"},
    {InputEventType::ButtonDown, "buttonDown"},
    {InputEventType::ButtonUp, "buttonUp"},
    {InputEventType::MouseDown, "mouseDown"},
    {InputEventType::MouseMove, "mouseMove"},
    {InputEventType::MouseUp, "mouseUp"},
}};

std::string_view typeName(InputEventType type) {
    for (auto& [t, name] : kTypes)
        if (t == type) return name;
    // Only for a value outside the table; typeOf does not know this name, so such a line would be
    // refused on reading.
    return "?";
}

std::optional<InputEventType> typeOf(std::string_view name) {
    for (auto& [t, n] : kTypes)
        if (n == name) return t;
    return std::nullopt;
}

bool isTouch(InputEventType t) {
    return t == InputEventType::TouchDown || t == InputEventType::TouchMove || t == InputEventType::TouchUp ||
           t == InputEventType::TouchCancel;
}
bool isMouse(InputEventType t) {
    return t == InputEventType::MouseDown || t == InputEventType::MouseMove || t == InputEventType::MouseUp;
}

// Floats go through double exactly and come back as the same float.
void putPosition(json& j, Vector2 p) {
    j["x"] = static_cast<double>(p.x);
    j["y"] = static_cast<double>(p.y);
}

// An indent of -1 keeps the object on one line, which the line format depends on; line breaks
// inside strings are escaped. Text that is not valid UTF-8 gets replacement characters instead of
// an exception.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A member of the right kind, or a message saying what was wrong.
const json* need(const json& j, const char* key, json::value_t kind, std::string& problem) {
    auto it = j.find(key);
    // The JSON library keeps signed and unsigned integers as separate kinds and parses 12 as
    // unsigned, so comparing the kind alone would refuse it. A float member also takes an integer,
    // so "x":640 is as good as 640.0.
    bool fits = it != j.end() && (it->type() == kind || (kind == json::value_t::number_integer && it->is_number_integer()) ||
                                  (kind == json::value_t::number_float && it->is_number()));
    if (!fits) {
        // A later failure overwrites an earlier one: with both "frame" and "event" missing,
        // readEvent reports "event".
        problem = std::string("\"") + key + "\" missing or of the wrong kind";
        return nullptr;
    }
    return &*it;
}

std::optional<int> smallInt(const json& v) {
    // Large unsigned values are tested before any signed read: 18446744073709551615 read as a
    // signed 64-bit number would become -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
        return std::nullopt;
    }
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

std::optional<float> coordinate(const json& v) {
    double d = v.get<double>();
    // Checked as a double, before narrowing, so the cast to float can round but not overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return std::nullopt;
    return static_cast<float>(d);
}

// One event line; an empty problem on success.
std::string readEvent(const json& j, TimedEvent& out) {
    std::string problem;
    const json* frame = need(j, "frame", json::value_t::number_integer, problem);
    const json* type = need(j, "event", json::value_t::string, problem);
    if (!frame || !type) return problem;
    // A parsed number without a minus sign is unsigned, so the first test bounds it to what a long
    // holds and the second catches negatives such as -1. After both, the cast below keeps the
    // value.
    if (frame->is_number_unsigned() ? frame->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long>::max())
                                    : frame->get<std::int64_t>() < 0)
        return "frame out of range";
    out.frame = static_cast<long>(frame->get<std::int64_t>());
    auto t = typeOf(type->get<std::string>());
    if (!t) return "unknown event \"" + type->get<std::string>() + "\"";
    // Starts from a fresh event so that members this type does not carry hold their defaults, as
    // the InputEvent factories leave them, and comparisons with == work.
    out.event = InputEvent{};
    out.event.type = *t;
    if (isTouch(*t) || isMouse(*t)) {
        const json* x = need(j, "x", json::value_t::number_float, problem);
        const json* y = need(j, "y", json::value_t::number_float, problem);
        if (!x || !y) return problem;
        auto fx = coordinate(*x), fy = coordinate(*y);
        if (!fx || !fy) return "position out of range";
        out.event.position = Vector2(*fx, *fy);
    }
    if (isTouch(*t)) {
        const json* finger = need(j, "finger", json::value_t::number_integer, problem);
        if (!finger) return problem;
        auto id = smallInt(*finger);
        if (!id) return "finger id out of range";
        out.event.id = *id;
    } else if (*t == InputEventType::MouseDown || *t == InputEventType::MouseUp) {
        const json* button = need(j, "mouseButton", json::value_t::number_integer, problem);
        if (!button) return problem;
        auto id = smallInt(*button);
        // Wider than the buttons InputSystem tracks (0 to 4): a button 7 parses, but there it only
        // moves the mouse position.
        if (!id || *id < 0 || *id > 15) return "mouse button out of range";
        out.event.id = *id;
    } else if (*t == InputEventType::KeyDown || *t == InputEventType::KeyUp) {
        const json* key = need(j, "key", json::value_t::string, problem);
        if (!key) return problem;
        auto k = keyFromName(key->get<std::string>());
        if (!k) return "unknown key \"" + key->get<std::string>() + "\"";
        out.event.key = *k;
    } else if (*t == InputEventType::ButtonDown || *t == InputEventType::ButtonUp) {
        const json* button = need(j, "button", json::value_t::string, problem);
        if (!button) return problem;
        out.event.button = button->get<std::string>();
        // InputSystem::apply ignores a button event without a name, so one in a record is treated
        // as damage.
        if (out.event.button.empty()) return "empty button name";
    }
    return {};
}

}  // namespace

// The JSON object sorts its members by name, so "seed" comes before "version" in the text. parse
// finds members by name and does not depend on their order.
std::string headerLine(std::uint64_t seed) {
    json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["seed"] = seed;
    return dump(j);
}

// The members written depend on the type and have to match what readEvent demands. Pressing Space
// in frame 30 gives {"event":"keyDown","frame":30,"key":"Space"}.
std::string eventLine(long frame, const InputEvent& e) {
    json j;
    j["frame"] = frame;
    j["event"] = typeName(e.type);
    if (isTouch(e.type)) j["finger"] = e.id;
    if (e.type == InputEventType::MouseDown || e.type == InputEventType::MouseUp) j["mouseButton"] = e.id;
    if (isTouch(e.type) || isMouse(e.type)) putPosition(j, e.position);
    if (e.type == InputEventType::KeyDown || e.type == InputEventType::KeyUp) j["key"] = keyName(e.key);
    if (e.type == InputEventType::ButtonDown || e.type == InputEventType::ButtonUp) j["button"] = e.button;
    return dump(j);
}

std::string endLine(long frames) {
    json j;
    j["end"] = frames;
    return dump(j);
}

// One pass with two states: before the header only a header is accepted, and after the end line
// only blank lines are. On success `error` is left untouched.
std::optional<Record> parse(std::string_view text, std::string* error) {
    auto fail = [&](std::size_t line, const std::string& what) -> std::optional<Record> {
        if (error) *error = line ? "line " + std::to_string(line) + ": " + what : what;
        return std::nullopt;
    };
    Record record;
    bool headerSeen = false, ended = false;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        // The last line may lack its newline: in "ab\ncd" the first round takes "ab" and moves to
        // 3, the second finds no newline, takes "cd" and moves to 5, which ends the loop.
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped after being counted, so the numbers in messages match the text.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
        json j = json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail(lineNo, "not a JSON object (the file is damaged)");
        if (!headerSeen) {
            auto format = j.find("format");
            if (format == j.end() || !format->is_string() || format->get<std::string>() != kFormat)
                return fail(lineNo, "not an input record (no \"format\":\"kipu-input\" header)");
            auto version = j.find("version");
            if (version == j.end() || !version->is_number_integer())
                return fail(lineNo, "the header has no version");
            // A negative version is a signed integer and fails the first test, before it could be
            // read as unsigned.
            if (!version->is_number_unsigned() || version->get<std::uint64_t>() != static_cast<std::uint64_t>(kVersion))
                return fail(lineNo, "unknown version " + version->dump() + " (this build replays version " +
                                        std::to_string(kVersion) + ")");
            auto seed = j.find("seed");
            // Required to be unsigned so that the full 64-bit range written by headerLine is read
            // back exactly.
            if (seed == j.end() || !seed->is_number_unsigned()) return fail(lineNo, "the header has no seed");
            record.seed = seed->get<std::uint64_t>();
            headerSeen = true;
            continue;
        }
        // Tested before looking for "end", so a second end line is refused too.
        if (ended) return fail(lineNo, "an event after the end of the recording");
        if (auto end = j.find("end"); end != j.end()) {
            if (!end->is_number_unsigned() || end->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long>::max()))
                return fail(lineNo, "the end line has no frame count");
            record.frames = static_cast<long>(end->get<std::uint64_t>());
            // Frames count from 0, so a recording of 600 frames has events in frames 0 to 599 at
            // most; an event in frame 600 makes it invalid.
            if (!record.events.empty() && record.events.back().frame >= *record.frames)
                return fail(lineNo, "the frame count ends before the last event");
            ended = true;
            continue;
        }
        TimedEvent e;
        if (std::string problem = readEvent(j, e); !problem.empty()) return fail(lineNo, problem);
        // Equal frames are fine: several events of one frame keep the order of their lines.
        if (!record.events.empty() && e.frame < record.events.back().frame)
            return fail(lineNo, "frame " + std::to_string(e.frame) + " comes after frame " +
                                    std::to_string(record.events.back().frame));
        record.events.push_back(std::move(e));
    }
    // Reached for an empty or blank text. A missing end line is no error: `frames` then stays
    // empty, which tells the caller that the recording was not finished.
    if (!headerSeen) return fail(0, "empty: no header");
    return record;
}

}  // namespace engine::inputrecord
