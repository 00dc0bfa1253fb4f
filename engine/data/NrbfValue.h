#pragma once
// The generic value tree that the binary object-stream reader produces, and the small result
// type its operations return. The tree holds data only: nothing in it names or builds a type.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::nrbf {

// A value or the reason there is none. Our GCC has no std::expected.
template <typename T>
class Result {
public:
    static Result success(T value) {
        Result r;
        r.value_.emplace(std::move(value));
        return r;
    }
    static Result failure(std::string error) {
        Result r;
        r.error_ = error.empty() ? std::string("unknown error") : std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// Primitive type codes as the stream writes them.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// A decimal is kept as the invariant text the stream carries ("-12.50").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};
// 100-nanosecond ticks since 0001-01-01 and the kind (0 unspecified, 1 UTC, 2 local).
struct DateTime {
    std::int64_t ticks = 0;
    std::uint8_t kind = 0;
    bool operator==(const DateTime&) const = default;
};
// Signed 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// Each alternative is exactly one primitive type; a Char is one Unicode code point.
using Primitive = std::variant<bool, std::uint8_t, std::int8_t, char32_t, std::int16_t, std::int32_t,
                               std::int64_t, std::uint16_t, std::uint32_t, std::uint64_t, float, double,
                               Decimal, DateTime, TimeSpan>;

PrimitiveType primitiveTypeOf(const Primitive& p);
// "Int32", "Single", ...; "invalid" for a code that is no primitive.
const char* primitiveTypeName(PrimitiveType t);

struct Object;
struct Array;

// null | primitive | string | object | array. Objects, arrays and strings are shared: a stream
// that uses one object twice yields one node reached from both places.
class Value {
public:
    Value() = default;  // null
    explicit Value(Primitive p) : data_(std::move(p)) {}
    explicit Value(std::shared_ptr<const std::string> s) : data_(std::move(s)) {}
    explicit Value(std::shared_ptr<const Object> o) : data_(std::move(o)) {}
    explicit Value(std::shared_ptr<const Array> a) : data_(std::move(a)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    // Each returns nullptr when the value is of another kind.
    const Primitive* primitive() const { return std::get_if<Primitive>(&data_); }
    const std::string* string() const {
        auto* s = std::get_if<std::shared_ptr<const std::string>>(&data_);
        return s ? s->get() : nullptr;
    }
    const Object* object() const {
        auto* o = std::get_if<std::shared_ptr<const Object>>(&data_);
        return o ? o->get() : nullptr;
    }
    const Array* array() const {
        auto* a = std::get_if<std::shared_ptr<const Array>>(&data_);
        return a ? a->get() : nullptr;
    }
    // The primitive when it is exactly of type T, else nullptr (no widening).
    template <typename T>
    const T* as() const {
        const Primitive* p = primitive();
        return p ? std::get_if<T>(p) : nullptr;
    }

private:
    std::variant<std::monostate, Primitive, std::shared_ptr<const std::string>, std::shared_ptr<const Object>,
                 std::shared_ptr<const Array>>
        data_;
};

// A class instance. className is the bound name (after the allow-list's renaming) including any
// generic argument list; libraryName is the full assembly name of the library record, empty for
// system classes. An enum value is an Object of the enum type with one member "value__".
struct Object {
    std::string className;
    std::string libraryName;
    std::vector<std::pair<std::string, Value>> members;  // stream order

    // The first member of that name, or nullptr.
    const Value* member(std::string_view name) const;
};

// A one-dimensional, zero-based array. Items of a primitive array are primitives; those of other
// arrays are any values, null included.
struct Array {
    std::vector<Value> items;
};

}  // namespace engine::nrbf
