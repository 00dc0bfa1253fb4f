#pragma once
// Records as JSON text, without the JSON library in this header.
//
// A record names its fields once, in declaration order, with a visitor:
//
//     struct Slot {
//         std::string startTime;
//         int index = 0;
//         std::map<std::string, float> savedValues;   // a map: listed, never written
//         std::vector<std::string> questProgressKeys;
//         template <class V> void fields(V& v) {
//             v("startTime", startTime);
//             v("index", index);
//             v("savedValues", savedValues);
//             v("questProgressKeys", questProgressKeys);
//         }
//     };
//
// or, for a type that cannot be changed, with a free function found by argument-dependent
// lookup: `template <class V> void fields(V& v, Vector3& p) { v("x", p.x); ... }`
// (engine/data/JsonMath.h has these for the engine's vectors, quaternion and colours).
// The member fields() must be public. overlay() works on a copy, so a record must be
// copyable, and list elements default-constructible.
//
// engine::json::write(record) gives compact JSON with the keys in that order.
// engine::json::overlay(record, text) reads by overlay onto what the record already holds:
//   - a present key sets its field; a missing key (or a null value) keeps the field as it is;
//     an unknown key is ignored;
//   - a present array replaces a std::vector with freshly default-built elements, each then
//     overlaid by its JSON element; for a std::array<T, N> the first elements are freshly
//     built and overlaid, a shorter JSON array leaves the rest untouched and the elements
//     past N are ignored;
//   - a nested record is overlaid onto its current value;
//   - a value of the wrong type, an integer out of range or a fraction for an integer field
//     fails the whole overlay: the record is left exactly as it was (the work is done on a
//     copy) and the result names the field ("questProgress[1].index: expected an integer,
//     found 3.5"). Integral numbers such as 3.0 are accepted for integers; integers are
//     accepted for floats.
//
// Supported field types: bool; integers up to 64 bits (unsigned 64-bit excluded) and enums
// with a fixed underlying type, all written as JSON integers; float and double (written in
// shortest round-trip form, integral values with ".0": 1.0, 0.5, 0.1, 187.5); std::string;
// std::vector<T> and std::array<T, N> of supported types (not std::vector<bool>); records.
// Map-like types (anything with key_type and mapped_type) are skipped: they may be listed so
// that fields() reads like the declaration, but are never written or read.
//
// Nothing here throws: invalid JSON and type errors come back in the result, and one warning
// line is logged with the `source` given (a file or resource name).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

struct OverlayResult {
    bool ok = true;
    std::string error;  // empty on success
    explicit operator bool() const { return ok; }
};

// The JSON number text of a float or a double: shortest round-trip form, ".0" added to
// integral values ("1.0", "0.5", "187.5", "1e+20"). Non-finite values have no JSON form and
// give "null".
std::string floatText(float value);
std::string doubleText(double value);
// A JSON string literal, quotes included, with the characters JSON requires escaped; invalid
// UTF-8 becomes U+FFFD (with one warning).
std::string stringText(std::string_view value);

namespace detail {

enum class Kind : std::uint8_t { Bool, Int, Float, Double, String, Record, List };

struct Ops;

// A type-erased reference to one value of a supported type.
struct Ref {
    Kind kind;
    void* ptr;
    const Ops* ops;  // set for Int, Record and List
};

// Receives the fields of a record, in order.
class FieldSink {
public:
    virtual void field(std::string_view name, Ref value) = 0;

protected:
    ~FieldSink() = default;
};

struct Ops {
    // Int: read and written through int64, limited to the field's own range.
    std::int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, std::int64_t) = nullptr;
    std::int64_t minInt = 0;
    std::int64_t maxInt = 0;
    // Record
    void (*visitFields)(void*, FieldSink&) = nullptr;
    // List: `renew(n)` makes elements [0, n) freshly built (a vector becomes n long; a fixed
    // array keeps its length).
    std::size_t (*size)(const void*) = nullptr;
    void (*renew)(void*, std::size_t) = nullptr;
    Ref (*element)(void*, std::size_t) = nullptr;
};

// What a record's fields() receives as its visitor.
class Fields {
public:
    explicit Fields(FieldSink& sink) : sink_(sink) {}
    template <class T>
    void operator()(std::string_view name, T& value);

private:
    FieldSink& sink_;
};

template <class T>
inline constexpr bool alwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
concept MapLike = requires {
    typename T::key_type;
    typename T::mapped_type;
};

template <class T>
concept MemberFields = requires(T& t, Fields& v) { t.fields(v); };

template <class T>
concept FreeFields = requires(T& t, Fields& v) { fields(v, t); };

// Direct-list-initialisation from the underlying type is allowed only when the enum has a
// fixed underlying type; without one, values outside the enumerators' range are undefined.
template <class E>
concept FixedEnum = std::is_enum_v<E> && requires { E{std::underlying_type_t<E>{}}; };

template <class T>
std::int64_t getInt(const void* p) {
    const T& v = *static_cast<const T*>(p);
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(v));
    } else {
        return static_cast<std::int64_t>(v);
    }
}

template <class T>
void setInt(void* p, std::int64_t v) {
    if constexpr (std::is_enum_v<T>) {
        *static_cast<T*>(p) = static_cast<T>(static_cast<std::underlying_type_t<T>>(v));
    } else {
        *static_cast<T*>(p) = static_cast<T>(v);
    }
}

template <class T>
struct IntOps {
    using Base = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static_assert(std::is_signed_v<Base> || sizeof(Base) < sizeof(std::int64_t),
                  "unsigned 64-bit fields are not supported");
    static constexpr Ops ops{.getInt = &getInt<T>,
                             .setInt = &setInt<T>,
                             .minInt = static_cast<std::int64_t>(std::numeric_limits<Base>::min()),
                             .maxInt = static_cast<std::int64_t>(std::numeric_limits<Base>::max())};
};

template <class T>
Ref refOf(T& value);

template <class T>
void callFields(Fields& v, T& value) {
    if constexpr (MemberFields<T>) {
        value.fields(v);
    } else {
        fields(v, value);
    }
}

template <class T>
struct RecordOps {
    static void visit(void* p, FieldSink& sink) {
        Fields v(sink);
        callFields(v, *static_cast<T*>(p));
    }
    static constexpr Ops ops{.visitFields = &visit};
};

template <class V>
struct VectorOps {
    static_assert(!std::is_same_v<typename V::value_type, bool>, "std::vector<bool> is not supported");
    static std::size_t size(const void* p) { return static_cast<const V*>(p)->size(); }
    static void renew(void* p, std::size_t n) {
        V& v = *static_cast<V*>(p);
        v.clear();
        v.resize(n);
    }
    static Ref element(void* p, std::size_t i) { return refOf((*static_cast<V*>(p))[i]); }
    static constexpr Ops ops{.size = &size, .renew = &renew, .element = &element};
};

template <class A>
struct ArrayOps {
    static std::size_t size(const void*) { return std::tuple_size_v<A>; }
    static void renew(void* p, std::size_t n) {
        A& a = *static_cast<A*>(p);
        for (std::size_t i = 0; i < n && i < a.size(); ++i) a[i] = typename A::value_type{};
    }
    static Ref element(void* p, std::size_t i) { return refOf((*static_cast<A*>(p))[i]); }
    static constexpr Ops ops{.size = &size, .renew = &renew, .element = &element};
};

template <class T>
Ref refOf(T& value) {
    using U = std::remove_cv_t<T>;
    void* p = const_cast<U*>(&value);
    if constexpr (std::is_same_v<U, bool>) {
        return {Kind::Bool, p, nullptr};
    } else if constexpr (std::is_enum_v<U>) {
        static_assert(FixedEnum<U>, "give the enum a fixed underlying type (enum E : int)");
        return {Kind::Int, p, &IntOps<U>::ops};
    } else if constexpr (std::is_integral_v<U>) {
        return {Kind::Int, p, &IntOps<U>::ops};
    } else if constexpr (std::is_same_v<U, float>) {
        return {Kind::Float, p, nullptr};
    } else if constexpr (std::is_same_v<U, double>) {
        return {Kind::Double, p, nullptr};
    } else if constexpr (std::is_same_v<U, std::string>) {
        return {Kind::String, p, nullptr};
    } else if constexpr (IsVector<U>::value) {
        return {Kind::List, p, &VectorOps<U>::ops};
    } else if constexpr (IsStdArray<U>::value) {
        return {Kind::List, p, &ArrayOps<U>::ops};
    } else if constexpr (MemberFields<U> || FreeFields<U>) {
        return {Kind::Record, p, &RecordOps<U>::ops};
    } else {
        static_assert(alwaysFalse<U>, "type has no JSON form: give it fields(V&)");
    }
}

template <class T>
void Fields::operator()(std::string_view name, T& value) {
    if constexpr (!MapLike<std::remove_cv_t<T>>) sink_.field(name, refOf(value));
}

std::string writeRef(Ref value);
OverlayResult overlayRef(Ref target, std::string_view text, std::string_view source);

}  // namespace detail

// Compact JSON text of a record (or of any supported value).
template <class T>
std::string write(const T& value) {
    return detail::writeRef(detail::refOf(value));
}

// Reads `text` by overlay onto `target` (rules at the top of this file). On failure `target`
// is unchanged, the result holds the reason and one warning naming `source` is logged.
template <class T>
OverlayResult overlay(T& target, std::string_view text, std::string_view source = {}) {
    T copy = target;
    OverlayResult result = detail::overlayRef(detail::refOf(copy), text, source);
    if (result.ok) target = std::move(copy);
    return result;
}

}  // namespace engine::json
