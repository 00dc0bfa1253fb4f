#include <gtest/gtest.h>

#include "engine/data/Base64.h"

#include <string>

using engine::base64Decode;
using engine::base64DecodeToString;
using engine::base64Encode;

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded) << plain;
        const auto back = base64DecodeToString(encoded);
        ASSERT_TRUE(back.has_value()) << encoded;
        EXPECT_EQ(*back, plain);
    }
}

TEST(Base64, AllByteValuesRoundTripWithTheFullAlphabet) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(0xFB);  // 0xFB 0xFF -> "+/" characters appear
    bytes.push_back(0xFF);
    const std::string text = base64Encode(bytes);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto back = base64Decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
}

TEST(Base64, ToleratesOnlySurroundingWhitespace) {
    const auto padded = base64DecodeToString(" \t\r\nZm9vYmFy\r\n");
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(*padded, "foobar");
    EXPECT_EQ(base64DecodeToString("\n").value_or("x"), "");
    EXPECT_FALSE(base64DecodeToString("Zm9v\nYmFy").has_value());
    EXPECT_FALSE(base64DecodeToString("Zm9v YmFy").has_value());
}

TEST(Base64, RejectsMalformedText) {
    const char* bad[] = {
        "Zg",         // length not a multiple of 4
        "Zg=",        // short padding
        "Zm9vY",      // stray character
        "Zm9v!mFy",   // character outside the alphabet
        "Zm9v-_Fy",   // URL-safe alphabet is not accepted
        "Zg==Zg==",   // data after padding
        "Z===",       // three fill characters
        "====",       // nothing but fill
        "Zm=v",       // fill in the middle of a group
        "Zh==",       // non-zero unused bits ("Zg==" is the only spelling of "f")
        "Zm9=",       // non-zero unused bits ("Zm8=" is the only spelling of "fo")
        "Zm9v\xC3\xA9=",  // non-ASCII byte
    };
    for (const char* text : bad) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}
