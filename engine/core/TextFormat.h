#pragma once
// Number and case conversions that never depend on the process locale: the decimal point
// is always '.', and case mapping touches ASCII letters only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Shortest text that reads back as the same float: "150", "187.5", "0.1", "-0.5".
// Plain digits for 1e-5 <= |v| < 1e15; outside that an exponent ("1e+20", "1.5e-07").
// Negative zero is written "0" (this is for display). Non-finite: "nan", "inf", "-inf".
std::string formatFloat(float v);

// Exactly `decimals` digits after the point, rounded from the float's exact value the way
// printf's "%.*f" does (ties to even on exact halves): formatFloatFixed(2.5f, 0) == "2",
// formatFloatFixed(1.005f, 2) == "1.00" because 1.005f is slightly below 1.005.
// `decimals` is clamped to [0, 20]; a negative value that rounds to zero keeps its sign
// ("-0.00"), as printf does.
std::string formatFloatFixed(float v, int decimals);

// JSON number text: integral values keep a ".0" ("1.0", "-3.0"), others the shortest
// round-trip form ("0.5", "0.1"), with the same exponent rule as formatFloat; negative
// zero is "-0.0". JSON has no NaN or infinity, so those become "null". The float overload
// rounds-trips the float (0.1f -> "0.1"); the double one the double.
std::string formatJsonFloat(float v);
std::string formatJsonFloat(double v);

std::string formatInt(long long v);

// ASCII-only case mapping; every other byte (including UTF-8 sequences) is left as is,
// so "I" always lower-cases to "i".
std::string toLowerInvariant(std::string_view s);
std::string toUpperInvariant(std::string_view s);

// Strict parsers: the whole text must be the number ('.' decimal point, optional leading
// '-' or '+', an exponent allowed for floats); anything else, including surrounding
// spaces, out-of-range values, "nan" and "inf", gives nullopt.
std::optional<float> parseFloat(std::string_view s);
std::optional<long long> parseInt(std::string_view s);

}  // namespace engine
