/*
 * Pins the exact text that numbers turn into and the strict rules for reading them back. There are
 * three float styles: shortest round-trip text, a fixed number of decimals, and a JSON form that
 * stays recognisable as a float. Formatting and parsing must ignore the process locale, and case
 * conversion touches ASCII letters only. The parsers accept a whole string or nothing, returning
 * an empty optional on failure.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/TextFormat.h"

using namespace engine;

// Plain notation is kept while it is short: 1000000 is written out, but 1e15 switches to an
// exponent of at least two digits. Negative zero loses its sign in this style.
TEST(TextFormat, FloatShortestRoundTrip) {
    struct Case { float v; const char* text; };
    const Case cases[] = {
        {150.0f, "150"}, {187.5f, "187.5"}, {0.1f, "0.1"}, {-0.5f, "-0.5"}, {0.0f, "0"},
        {-0.0f, "0"}, {1.0f / 3.0f, "0.33333334"}, {1000000.0f, "1000000"}, {16777216.0f, "16777216"},
        {123456.79f, "123456.79"}, {0.00001f, "0.00001"}, {1e15f, "1e+15"}, {1e20f, "1e+20"},
        {1.5e-7f, "1.5e-07"}, {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"}, {std::nanf(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.v), c.text) << c.v;
    // Whatever the text, it reads back as the same float.
    for (float v : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 123.456f, -98765.43f, 2.5e-6f}) {
        auto back = parseFloat(formatFloat(v));
        ASSERT_TRUE(back.has_value()) << formatFloat(v);
        EXPECT_EQ(*back, v) << formatFloat(v);
    }
}

// Exact ties round to the even digit, so 0.125 gives 0.12 and 0.375 gives 0.38. 1.005f is stored
// slightly below 1.005 and is no tie, so it gives 1.00. A negative count acts as 0, and 25 is
// capped lower. The largest float has 39 digits before the point, which any output buffer must
// hold. Unlike the shortest form, a rounded-away negative keeps its sign.
TEST(TextFormat, FloatFixedDecimals) {
    struct Case { float v; int decimals; const char* text; };
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {2.0f, 2, "2.00"}, {0.125f, 2, "0.12"}, {0.375f, 2, "0.38"},
        {2.5f, 0, "2"}, {3.5f, 0, "4"}, {1.005f, 2, "1.00"}, {-1.234f, 1, "-1.2"},
        {-0.001f, 2, "-0.00"}, {1234567.0f, 2, "1234567.00"}, {0.5f, -3, "0"}, {1.0f, 25, "1.00000000000000000000"},
        {std::numeric_limits<float>::max(), 1, "340282346638528859811704183484516925440.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloatFixed(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

TEST(TextFormat, JsonFloatsKeepAPointOnIntegralValues) {
    struct Case { double v; const char* text; };
    // JSON has no spelling for NaN or infinity, so both become null. Negative zero keeps its sign
    // here.
    const Case doubles[] = {
        {1.0, "1.0"}, {0.5, "0.5"}, {0.0, "0.0"}, {-0.0, "-0.0"}, {-3.0, "-3.0"}, {0.1, "0.1"},
        {1e20, "1e+20"}, {123456789012.0, "123456789012.0"}, {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : doubles) EXPECT_EQ(formatJsonFloat(c.v), c.text) << c.v;
    // A float keeps its own shortest form rather than its widened double digits.
    EXPECT_EQ(formatJsonFloat(0.1f), "0.1");
    EXPECT_EQ(formatJsonFloat(1.0f), "1.0");
    EXPECT_EQ(formatJsonFloat(0.7f), "0.7");
    // Widening 0.1f to double exposes its stored value, so the argument type picks the digits.
    // Converting a float to double before the call would change the output.
    EXPECT_EQ(formatJsonFloat(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(TextFormat, IgnoresTheProcessLocale) {
    // A locale with a decimal comma, when the machine has one.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The pointer from setlocale may be overwritten by a later call, so the name is copied before
    // switching.
    std::string saved = old ? old : "C";
    bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(formatFloat(187.5f), "187.5");
    EXPECT_EQ(formatFloatFixed(0.5f, 2), "0.50");
    EXPECT_EQ(formatJsonFloat(0.5), "0.5");
    EXPECT_EQ(parseFloat("0.5").value_or(-1), 0.5f);
    // The locale belongs to the whole process, so it is restored before the skip below returns.
    // The checks above use EXPECT, which does not return early and so cannot bypass this line.
    std::setlocale(LC_ALL, saved.c_str());
    if (!switched) GTEST_SKIP() << "no decimal-comma locale installed";
}

TEST(TextFormat, IntegersAndCase) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-42), "-42");
    // The lowest value has no positive counterpart in long long, so formatting it by negating
    // first would overflow.
    EXPECT_EQ(formatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");

    struct Case { const char* in; const char* lower; const char* upper; };
    const Case cases[] = {
        {"TITLE_ID", "title_id", "TITLE_ID"},
        {"Istanbul I", "istanbul i", "ISTANBUL I"},
        {"\xC4\xB0stanbul", "\xC4\xB0stanbul", "\xC4\xB0STANBUL"},  // dotted capital I stays as is
        {"Caf\xC3\xA9 \xC3\x89", "caf\xC3\xA9 \xC3\x89", "CAF\xC3\xA9 \xC3\x89"},  // UTF-8 bytes untouched
        {"", "", ""},
        {"mixed123_Z", "mixed123_z", "MIXED123_Z"},
    };
    for (const auto& c : cases) {
        // Only A to Z and a to z change. Bytes of multi-byte UTF-8 characters pass through, so the
        // text stays valid and no language-specific rule for i applies.
        EXPECT_EQ(toLowerInvariant(c.in), c.lower) << c.in;
        EXPECT_EQ(toUpperInvariant(c.in), c.upper) << c.in;
    }
}

TEST(TextFormat, StrictParsers) {
    struct FloatCase { const char* text; std::optional<float> v; };
    // The entire text must be a number: spaces, a decimal comma or a second sign make it fail.
    // 1e39 exceeds the float range and is refused instead of becoming infinity. The words nan and
    // inf are refused too, so formatFloat's text for those values does not read back.
    const FloatCase floats[] = {
        {"1.5", 1.5f}, {"-0.25", -0.25f}, {"+2", 2.0f}, {"1e3", 1000.0f}, {"7", 7.0f},
        {"", std::nullopt}, {"1,5", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"abc", std::nullopt}, {"1e39", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"+-1", std::nullopt}, {"+", std::nullopt},
    };
    for (const auto& c : floats) EXPECT_EQ(parseFloat(c.text), c.v) << c.text;

    struct IntCase { const char* text; std::optional<long long> v; };
    // The largest long long parses, and one more than it fails instead of wrapping. 1.0 is refused
    // although its value is whole.
    const IntCase ints[] = {
        {"0", 0}, {"-17", -17}, {"+5", 5}, {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt}, {"1.0", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt},
    };
    for (const auto& c : ints) EXPECT_EQ(parseInt(c.text), c.v) << c.text;
}
