/*
 * Writes typed values as compact JSON and overlays JSON text onto existing values, both driven by
 * detail::Ref, which pairs a kind and a pointer with operations for integers, lists and records.
 * Writing recurses through writeValue, with RecordWriter receiving a record's fields. Reading
 * parses the whole text first, then Reader walks target and document side by side, with
 * RecordReader looking fields up by name. Mismatches travel back up as false with the message held
 * in the Reader, and overlayRef turns them, like exceptions, into a logged failure.
 */
#include "engine/data/Json.h"

#include "engine/data/Utf8.h"

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace engine::json {
namespace {

void logWarning(const std::string& line) { engine::log::warning(line); }

template <class F>
std::string shortestText(F value) {
    // writeFloatText recognises this exact text to log its warning, so the two must stay in step.
    if (!std::isfinite(value)) return "null";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "null";  // cannot happen with this buffer size
    std::string text(buf, end);
    // An integral value would read back as an integer; ".0" keeps it a float in the file.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// ---- writing ---------------------------------------------------------------------------

void writeValue(std::string& out, detail::Ref value);

// Writes the inside of one object; the caller adds the braces. The comma state belongs to a single
// object, so a nested record needs a writer of its own.
class RecordWriter final : public detail::FieldSink {
public:
    explicit RecordWriter(std::string& out) : out_(out) {}
    void field(std::string_view name, detail::Ref value) override {
        if (!first_) out_ += ',';
        first_ = false;
        writeString(name);
        out_ += ':';
        writeValue(out_, value);
    }
    void writeString(std::string_view s) { out_ += stringText(s); }

private:
    std::string& out_;
    bool first_ = true;
};

void writeFloatText(std::string& out, std::string text) {
    if (text == "null") logWarning("JSON: a non-finite number was written as null");
    out += text;
}

// The kind decides what ptr is cast to, so a Ref whose kind doesn't match its object would be read
// as the wrong type. Lists and records come back here for their contents.
void writeValue(std::string& out, detail::Ref value) {
    using detail::Kind;
    switch (value.kind) {
        case Kind::Bool:
            out += *static_cast<const bool*>(value.ptr) ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(value.ops->getInt(value.ptr));
            break;
        case Kind::Float:
            writeFloatText(out, floatText(*static_cast<const float*>(value.ptr)));
            break;
        case Kind::Double:
            writeFloatText(out, doubleText(*static_cast<const double*>(value.ptr)));
            break;
        case Kind::String:
            // This temporary writer is used just for its string output; no field passes through
            // it, so it adds no comma.
            RecordWriter(out).writeString(*static_cast<const std::string*>(value.ptr));
            break;
        case Kind::Record: {
            out += '{';
            RecordWriter writer(out);
            value.ops->visitFields(value.ptr, writer);
            out += '}';
            break;
        }
        case Kind::List: {
            out += '[';
            const std::size_t n = value.ops->size(value.ptr);
            for (std::size_t i = 0; i < n; ++i) {
                if (i) out += ',';
                writeValue(out, value.ops->element(value.ptr, i));
            }
            out += ']';
            break;
        }
    }
}

// ---- reading ---------------------------------------------------------------------------

// Deeper nesting than this only comes from a hostile file meeting a recursive record type.
constexpr int kMaxDepth = 256;

std::string describe(const nlohmann::json& j) {
    if (j.is_primitive()) {
        // The replace handler matters because dump otherwise throws on invalid UTF-8, which would
        // hide the mismatch being reported.
        std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // 37 bytes plus the three dots make the limit of 40.
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return j.is_string() ? "string " + text : text;
    }
    return j.is_object() ? "an object" : "an array";
}

// Copies a parsed document into a target and remembers where it is. path_ grows on the way down
// and is cut back after each success, so an error deep inside can read like "items[2].count:
// expected an integer, found true".
class Reader {
public:
    bool read(detail::Ref target, const nlohmann::json& j, int depth);
    const std::string& error() const { return error_; }

private:
    friend class RecordReader;
    bool fail(std::string what) {
        // Only the innermost part of a very long path is worth a log line.
        const std::string path = path_.size() > 120 ? "..." + path_.substr(path_.size() - 100) : path_;
        // At the top level the path is empty, and the message stands without a prefix.
        error_ = path.empty() ? what : path + ": " + what;
        return false;
    }
    bool expected(const char* what, const nlohmann::json& j) {
        return fail(fmt::format("expected {}, found {}", what, describe(j)));
    }
    bool readInt(detail::Ref target, const nlohmann::json& j);
    bool readList(detail::Ref target, const nlohmann::json& j, int depth);

    std::string path_;
    std::string error_;
};

// Receives a record's fields and fills each from the JSON member of the same name. Members that no
// field asks for are ignored.
class RecordReader final : public detail::FieldSink {
public:
    RecordReader(Reader& reader, const nlohmann::json& object, int depth)
        : reader_(reader), object_(object), depth_(depth) {}
    void field(std::string_view name, detail::Ref value) override {
        // field() returns nothing and so can't stop the visit; after a failure the remaining
        // fields are skipped here, which keeps the first error.
        if (!ok_) return;
        const auto it = object_.find(name);
        // A missing or null member leaves the field at its current value, which is what makes this
        // an overlay.
        if (it == object_.end() || it->is_null()) return;
        const std::size_t mark = reader_.path_.size();
        if (mark) reader_.path_ += '.';
        reader_.path_ += name;
        ok_ = reader_.read(value, *it, depth_ + 1);
        // On failure the path is left as it is, since nothing more is read after it.
        if (ok_) reader_.path_.resize(mark);
    }
    bool ok() const { return ok_; }

private:
    Reader& reader_;
    const nlohmann::json& object_;
    int depth_;
    bool ok_ = true;
};

bool Reader::readInt(detail::Ref target, const nlohmann::json& j) {
    std::int64_t v = 0;
    // This test must come first: is_number_integer() is also true for unsigned values, and reading
    // one above the int64 maximum as signed would wrap to a negative number.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return fail(fmt::format("{} is out of range", u));
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole numbers in float notation are accepted, so 3.0 and 1e3 read as 3 and 1000, while
        // 3.5 is refused.
        if (d != std::trunc(d)) return expected("an integer", j);
        // 2^63 is the first double past the int64 range.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return fail(describe(j) + " is out of range");
        v = static_cast<std::int64_t>(d);
    } else {
        return expected("an integer", j);
    }
    // The value fits in 64 bits by now; these are the limits of the target's own type. With a
    // maxInt of 255, 300 stops here instead of being cut down by setInt.
    if (v < target.ops->minInt || v > target.ops->maxInt) return fail(fmt::format("{} is out of range", v));
    target.ops->setInt(target.ptr, v);
    return true;
}

bool Reader::readList(detail::Ref target, const nlohmann::json& j, int depth) {
    if (!j.is_array()) return expected("an array", j);
    target.ops->renew(target.ptr, j.size());
    // The size is asked for again after renew because the target may hold a different number of
    // elements than requested. Surplus JSON elements are ignored.
    const std::size_t n = std::min(j.size(), target.ops->size(target.ptr));
    const std::size_t mark = path_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A null element keeps whatever renew left in that place, and later elements keep their
        // index.
        if (j[i].is_null()) continue;
        path_ += fmt::format("[{}]", i);
        if (!read(target.ops->element(target.ptr, i), j[i], depth + 1)) return false;
        path_.resize(mark);
    }
    return true;
}

// Checks that the JSON type suits the target's kind before storing anything in it. Fields are
// stored as they are read, so those handled before a failure already have their new values.
bool Reader::read(detail::Ref target, const nlohmann::json& j, int depth) {
    using detail::Kind;
    // The top value has depth 0 and every list or record adds one, so depth 256 still passes and
    // 257 fails.
    if (depth > kMaxDepth) return fail("nested too deeply");
    switch (target.kind) {
        case Kind::Bool:
            if (!j.is_boolean()) return expected("true or false", j);
            *static_cast<bool*>(target.ptr) = j.get<bool>();
            return true;
        case Kind::Int:
            return readInt(target, j);
        case Kind::Float: {
            if (!j.is_number()) return expected("a number", j);
            const double d = j.get<double>();
            // The comparison is done in double, before the cast, because converting a double
            // outside the float range is undefined behaviour.
            if (std::fabs(d) > std::numeric_limits<float>::max()) return fail(describe(j) + " is out of range");
            *static_cast<float*>(target.ptr) = static_cast<float>(d);
            return true;
        }
        case Kind::Double:
            if (!j.is_number()) return expected("a number", j);
            *static_cast<double*>(target.ptr) = j.get<double>();
            return true;
        case Kind::String:
            if (!j.is_string()) return expected("a string", j);
            *static_cast<std::string*>(target.ptr) = j.get_ref<const std::string&>();
            return true;
        case Kind::Record: {
            if (!j.is_object()) return expected("an object", j);
            RecordReader reader(*this, j, depth);
            target.ops->visitFields(target.ptr, reader);
            return reader.ok();
        }
        case Kind::List:
            return readList(target, j, depth);
    }
    return fail("unknown field kind");
}

// Logs the error and returns the same text, so the log and the caller's result agree. The move
// comes last, after the text has been formatted.
OverlayResult failure(std::string_view source, std::string error) {
    logWarning(fmt::format("{}: {}", source.empty() ? std::string_view("JSON") : source, error));
    return {false, std::move(error)};
}

}  // namespace

std::string floatText(float value) { return shortestText(value); }
std::string doubleText(double value) { return shortestText(value); }

std::string stringText(std::string_view value) {
    // This check serves the warning alone; the replacement itself is done by the error handler
    // passed to dump, which also adds the quotes and escapes.
    if (!isValidUtf8(value)) logWarning("JSON: invalid UTF-8 in a string replaced by U+FFFD");
    return nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace detail {

std::string writeRef(Ref value) {
    std::string out;
    writeValue(out, value);
    return out;
}

OverlayResult overlayRef(Ref target, std::string_view text, std::string_view source) {
    try {
        // Parsing finishes before the target is touched, so a syntax error leaves it unchanged.
        const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end());
        Reader reader;
        if (!reader.read(target, j, 0)) return failure(source, reader.error());
        return {};
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from std::exception, so its handler has to stand before the general
        // one to be reached.
        return failure(source, std::string("invalid JSON: ") + e.what());
    } catch (const std::exception& e) {
        return failure(source, std::string("could not read: ") + e.what());
    }
}

}  // namespace detail
}  // namespace engine::json
