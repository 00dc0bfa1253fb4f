/*
 * Turns numbers into text and back through std::to_chars and std::from_chars, which ignore the
 * locale. Display and JSON output share shortest(), which asks plainRange() for the notation; they
 * differ in how they treat zero, whole numbers and non-finite values. The parsers strip one plus
 * sign, then accept a result when from_chars has consumed the whole view.
 */
#include "engine/core/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

template <typename T>
bool plainRange(T v) {
    T a = std::fabs(v);
    // Zero needs its own test: it is below 1e-5 and would otherwise be written as "0e+00".
    return a == 0 || (a >= static_cast<T>(1e-5) && a < static_cast<T>(1e15));
}

const char* nonFinite(double v) {
    if (std::isnan(v)) return "nan";
    return v > 0 ? "inf" : "-inf";
}

// Shortest round-trip text in the notation chosen by plainRange.
template <typename T>
std::string shortest(T v) {
    char buf[64];
    auto format = plainRange(v) ? std::chars_format::fixed : std::chars_format::scientific;
    auto res = std::to_chars(buf, buf + sizeof buf, v, format);
    return std::string(buf, res.ptr);
}

template <typename T>
std::string jsonFloat(T v) {
    if (!std::isfinite(v)) return "null";
    std::string s = shortest(v);
    // Text with a point or an exponent already reads as a float, so 100 becomes "100.0" while
    // "1e+20" stays as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

std::string formatFloat(float v) {
    if (!std::isfinite(v)) return nonFinite(v);
    // This comparison also holds for -0.0f, which to_chars would write as "-0".
    if (v == 0.0f) return "0";
    return shortest(v);
}

std::string formatFloatFixed(float v, int decimals) {
    if (!std::isfinite(v)) return nonFinite(v);
    decimals = std::clamp(decimals, 0, 20);
    char buf[96];  // 39 integer digits for FLT_MAX, sign, point and 20 decimals
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, res.ptr);
}

std::string formatJsonFloat(float v) { return jsonFloat(v); }
std::string formatJsonFloat(double v) { return jsonFloat(v); }

std::string formatInt(long long v) {
    // The longest value, "-9223372036854775808", takes 20 characters.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string toLowerInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpperInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {
// from_chars takes no leading '+'; accept one (but not "+-1" or "++1").
std::string_view dropPlus(std::string_view s) {
    // A lone "+" is kept, so from_chars rejects it.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}
}  // namespace

std::optional<float> parseFloat(std::string_view s) {
    s = dropPlus(s);
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars stops at the first character it can't use, so "1.5x" is caught by the pointer
    // check. It also accepts "inf" and "nan", hence the finite test.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> parseInt(std::string_view s) {
    s = dropPlus(s);
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace engine
