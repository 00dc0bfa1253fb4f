/*
 * Samples keyframed curves onto transforms and reads clips from parsed JSON. Reading runs top
 * down: readClip takes the clip's own fields, then hands each array element to readEvent or
 * readCurve, and all of them pull members through a shared Reader. That Reader holds the first
 * problem met, so a failure deep in a curve surfaces with its full place. Sampling relies on what
 * reading enforces: key times that strictly rise, and at least one key per curve.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClipJson.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Transform.h"

namespace engine {

// Clamps at both ends, then interpolates between the two keys around `time`. With keys at 0 s and
// 2 s, time 0.5 gives t = 0.25, a quarter of the way from the first value to the second.
Vector3 TransformCurve::evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key later than `time`; keys are few, and rising by construction.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    // The two early returns leave a time strictly between the first and last key, so `next` is
    // neither begin nor end and next - 1 exists.
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    // Strictly rising key times keep this divisor above zero; two keys at the same time would
    // divide by zero.
    float t = (time - a.time) / (b.time - a.time);
    return Vector3::LerpUnclamped(a.value, b.value, t);
}

namespace {
// Compares representation, not numeric value: 0.0 and -0.0 count as different, while a NaN equals
// an identical NaN. A plain == would find a NaN pose changed on every call.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// A pose that holds still (flat keys, a clip at its end, the same frame sampled twice) is
// left alone rather than set again: the transform keeps its value and counts as unmoved.
void TransformCurve::apply(Transform& target, float time) const {
    Vector3 v = evaluate(time);
    switch (property) {
        case CurveProperty::Position:
            if (!sameBits(target.localPosition(), v)) target.setLocalPosition(v);
            break;
        case CurveProperty::Rotation: {
            std::array<std::uint32_t, 3> bits{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                              std::bit_cast<std::uint32_t>(v.z)};
            std::array<std::uint32_t, 3> last{std::bit_cast<std::uint32_t>(lastAngles_.x),
                                              std::bit_cast<std::uint32_t>(lastAngles_.y),
                                              std::bit_cast<std::uint32_t>(lastAngles_.z)};
            // hasLast_ covers the first call, when lastAngles_ holds no sampled angles yet and a
            // chance match would reuse a rotation that was never computed.
            if (!hasLast_ || bits != last) {
                lastAngles_ = v;
                lastRotation_ = Quaternion::Euler(v);
                lastSet_ = lastRotation_.normalized();  // what setLocalRotation keeps of it
                hasLast_ = true;
            }
            // The cache belongs to the curve, not to the target, so the target is still compared
            // on every call; something else may have turned it since. The comparison uses the
            // normalized copy because the raw Euler result can differ from it in the last bits and
            // would then be set again each frame.
            if (!sameBits(target.localRotation(), lastSet_)) target.setLocalRotation(lastRotation_);
            break;
        }
        case CurveProperty::Scale:
            if (!sameBits(target.localScale(), v)) target.setLocalScale(v);
            break;
    }
}

namespace animjson {

using nlohmann::json;

// Later problems are dropped, since they often follow from the first. It always returns false so
// that callers can write `return r.fail(...)`. `what` must not be empty, because ok() judges by
// it.
bool Reader::fail(std::string where, std::string what) {
    if (ok()) problem = Problem{std::move(where), std::move(what)};
    return false;
}

bool Reader::isObject(const json& j, const std::string& where) {
    if (j.is_object()) return true;
    return fail(where, "expected an object");
}

namespace {
// An explicit JSON null counts as absent, so an optional member set to null takes its fallback.
const json* member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}
// "name" inside "clips[2]" becomes "clips[2].name"; at the root, where `where` is empty, it is
// just "name".
std::string keyPlace(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}
}  // namespace

namespace {
// The member when it is there and `fits`; nullptr otherwise, with a problem recorded when it
// is missing but required, or there but of another kind.
const json* present(Reader& r, const json& obj, const char* key, const std::string& where, bool required,
                    bool (*fits)(const json&), const char* expected) {
    // A nullptr result alone doesn't tell an absent optional member from a bad one; callers learn
    // that from ok().
    const json* v = member(obj, key);
    if (!v) {
        if (required) r.fail(keyPlace(where, key), "missing");
        return nullptr;
    }
    if (!fits(*v)) {
        r.fail(keyPlace(where, key), expected);
        return nullptr;
    }
    return v;
}
bool isString(const json& j) { return j.is_string(); }
bool isNumber(const json& j) { return j.is_number(); }
bool isBoolean(const json& j) { return j.is_boolean(); }
}  // namespace

std::string Reader::string(const json& obj, const char* key, const std::string& where, bool required,
                           std::string fallback) {
    const json* v = present(*this, obj, key, where, required, isString, "expected a string");
    return v ? v->get<std::string>() : fallback;
}

float Reader::number(const json& obj, const char* key, const std::string& where, bool required, float fallback) {
    const json* v = present(*this, obj, key, where, required, isNumber, "expected a number");
    if (!v) return fallback;
    double d = v->get<double>();
    // The bound is tested on the double, well inside float's range of about 3.4e38, so the cast
    // below can't overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) {
        fail(keyPlace(where, key), "number out of range");
        return fallback;
    }
    return static_cast<float>(d);
}

// The JSON library stores whole numbers as unsigned or signed 64-bit and anything with a fraction
// or exponent as double, so each form has its own range check before the cast. 2.0 is accepted as
// 2, 2.5 is not an integer, and 3000000000 is out of range.
int Reader::integer(const json& obj, const char* key, const std::string& where, bool required, int fallback) {
    const json* v = present(*this, obj, key, where, required, isNumber, "expected an integer");
    if (!v) return fallback;
    if (v->is_number_unsigned()) {
        if (v->get<unsigned long long>() <= 2147483647ULL) return static_cast<int>(v->get<unsigned long long>());
    } else if (v->is_number_integer()) {
        auto i = v->get<long long>();
        if (i >= -2147483648LL && i <= 2147483647LL) return static_cast<int>(i);
    } else {
        double d = v->get<double>();
        if (std::trunc(d) != d) {
            fail(keyPlace(where, key), "expected an integer");
            return fallback;
        }
        if (d >= -2147483648.0 && d <= 2147483647.0) return static_cast<int>(d);
    }
    fail(keyPlace(where, key), "integer out of range");
    return fallback;
}

bool Reader::boolean(const json& obj, const char* key, const std::string& where, bool required, bool fallback) {
    const json* v = present(*this, obj, key, where, required, isBoolean, "expected true or false");
    return v ? v->get<bool>() : fallback;
}

const json* Reader::array(const json& obj, const char* key, const std::string& where, bool required) {
    return present(*this, obj, key, where, required, [](const json& j) { return j.is_array(); }, "expected an array");
}

namespace {

// `length` must already be read and valid, as event times are checked against it; both 0 and
// `length` itself are allowed. With neither "int" nor "float", the argument stays empty.
bool readEvent(Reader& r, const json& j, const std::string& where, float length, AnimationEvent& out) {
    if (!r.isObject(j, where)) return false;
    out.time = r.number(j, "time", where, true);
    out.function = r.string(j, "function", where, true);
    if (!r.ok()) return false;
    if (out.function.empty()) return r.fail(where + ".function", "empty operation name");
    if (out.time < 0 || out.time > length) return r.fail(where + ".time", "outside the clip");
    // contains() also sees a null member, so "int": null goes on to integer(), which reports it as
    // missing.
    bool hasInt = j.contains("int"), hasFloat = j.contains("float");
    if (hasInt && hasFloat) return r.fail(where, "an event takes one argument at most");
    if (hasInt) out.argument = r.integer(j, "int", where, true);
    if (hasFloat) out.argument = r.number(j, "float", where, true);
    return r.ok();
}

bool readCurve(Reader& r, const json& j, const std::string& where, TransformCurve& out) {
    if (!r.isObject(j, where)) return false;
    out.path = r.string(j, "path", where, false);
    std::string prop = r.string(j, "property", where, true);
    const json* keys = r.array(j, "keys", where, true);
    // Past this check `keys` can't be nullptr, because a required array that is absent or of
    // another kind has recorded a problem.
    if (!r.ok()) return false;
    if (prop == "position") out.property = CurveProperty::Position;
    else if (prop == "rotation") out.property = CurveProperty::Rotation;
    else if (prop == "scale") out.property = CurveProperty::Scale;
    else return r.fail(where + ".property", "expected position, rotation or scale, found \"" + prop + "\"");
    if (keys->empty()) return r.fail(where + ".keys", "a curve needs a key");
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        std::string place = where + ".keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 4)
            return r.fail(place, "expected [time, x, y, z]");
        float v[4];
        for (std::size_t c = 0; c < 4; ++c) {
            if (!k[c].is_number()) return r.fail(place, "expected [time, x, y, z]");
            double d = k[c].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 1e30) return r.fail(place, "number out of range");
            v[c] = static_cast<float>(d);
        }
        // Compared after narrowing to float, as evaluate() will see them: 1.0 and 1.00000001 are
        // the same float, so the second key is refused. `out.keys` has to start empty for the
        // first key to pass unchecked.
        if (!out.keys.empty() && v[0] <= out.keys.back().time) return r.fail(place, "key times must rise");
        out.keys.push_back(CurveKey{v[0], Vector3(v[1], v[2], v[3])});
    }
    return true;
}

}  // namespace

// On failure `out` may be partly filled, so its contents count only when this returns true.
bool readClip(Reader& r, const json& j, const std::string& where, AnimationClip& out) {
    if (!r.isObject(j, where)) return false;
    out.name = r.string(j, "name", where, true);
    out.length = r.number(j, "length", where, true);
    out.loop = r.boolean(j, "loop", where, false, false);
    if (!r.ok()) return false;
    if (out.name.empty()) return r.fail(where + ".name", "empty name");
    // Tests the narrowed float, so a tiny length such as 1e-50, which becomes 0, is refused too.
    if (!(out.length > 0)) return r.fail(where + ".length", "a clip must last longer than 0 s");
    if (const json* events = r.array(j, "events", where, false)) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            AnimationEvent e;
            if (!readEvent(r, (*events)[i], where + ".events[" + std::to_string(i) + "]", out.length, e))
                return false;
            out.events.push_back(std::move(e));
        }
        // Events may be authored in any order; those at equal times keep their authored order.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (const json* curves = r.array(j, "curves", where, false)) {
        for (std::size_t i = 0; i < curves->size(); ++i) {
            TransformCurve c;
            if (!readCurve(r, (*curves)[i], where + ".curves[" + std::to_string(i) + "]", c)) return false;
            out.curves.push_back(std::move(c));
        }
    }
    // An "events" or "curves" member that isn't an array yields nullptr and skips its block above,
    // so that problem is turned into a failure here.
    return r.ok();
}

}  // namespace animjson
}  // namespace engine
