/*
 * Feeds the UTF-8 validator a table of byte strings and compares each verdict with the expected
 * one. Accepted and rejected rows sit on both sides of the limits: shortest encoding, surrogate
 * range, highest code point and complete sequences.
 */
#include <gtest/gtest.h>

#include "engine/data/Utf8.h"

#include <string>

TEST(Utf8, AcceptsAndRejectsByTable) {
    // The bytes are a std::string because one row holds a NUL, which needs an explicit length.
    struct Case { std::string bytes; bool valid; const char* what; };
    const Case cases[] = {
        {"", true, "empty"},
        {"plain ASCII", true, "ascii"},
        {std::string("a\0b", 3), true, "embedded NUL is a valid code point"},
        {"\xC3\xA9", true, "U+00E9"},
        {"\xE2\x82\xAC", true, "U+20AC"},
        {"\xE4\xB8\xAD\xE6\x96\x87", true, "CJK"},
        {"\xF0\x9F\x98\x80", true, "U+1F600"},
        {"\xEF\xBF\xBF", true, "U+FFFF"},
        {"\xED\x9F\xBF", true, "U+D7FF, last before surrogates"},
        {"\xEE\x80\x80", true, "U+E000, first after surrogates"},
        {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
        {"\xC0\xAF", false, "overlong '/' in two bytes"},
        {"\xC1\xBF", false, "overlong in two bytes"},
        {"\xE0\x80\xAF", false, "overlong in three bytes"},
        {"\xE0\x9F\xBF", false, "overlong U+07FF in three bytes"},
        {"\xF0\x8F\xBF\xBF", false, "overlong U+FFFF in four bytes"},
        {"\xED\xA0\x80", false, "U+D800 surrogate"},
        {"\xED\xBF\xBF", false, "U+DFFF surrogate"},
        {"\xF4\x90\x80\x80", false, "U+110000"},
        {"\xF5\x80\x80\x80", false, "lead byte F5"},
        {"\xFF", false, "byte FF"},
        {"\x80", false, "lone continuation byte"},
        {"a\xC3", false, "truncated two-byte sequence at the end"},
        {"\xE2\x82", false, "truncated three-byte sequence"},
        {"\xF0\x9F\x98", false, "truncated four-byte sequence"},
        {"\xE2\x28\xA1", false, "bad second byte"},
        {"\xF0\x9F\x28\x80", false, "bad third byte"},
        {"\xC3\xA9\xA9", false, "extra continuation byte"},
    };
    // The description is printed on failure, since the raw bytes of a bad row would not be
    // readable.
    for (const auto& c : cases) EXPECT_EQ(engine::isValidUtf8(c.bytes), c.valid) << c.what;
}
