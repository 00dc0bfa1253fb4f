/*
 * Exercises a typed key-value store kept as one JSON file in a Storage folder. Changes live in
 * memory until save() writes them, and a new Preferences or reload() reads the file back. The
 * tests compare both the values and the file on disk, including files that are damaged or hold
 * entries the store cannot represent.
 */
#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

#include <cmath>
#include <string>

using engine::Preferences;
using engine::Storage;

TEST(Preferences, ValuesSurviveSaveAndReloadWithTheirTypes) {
    TempFolder tmp;
    Storage storage(tmp.path());
    {
        // The inner scope ends this instance before the second one is made, so the values checked
        // later can only come from the file.
        Preferences prefs(storage);
        EXPECT_FALSE(prefs.hasKey("ScreenshotIndex"));
        EXPECT_EQ(prefs.getInt("ScreenshotIndex", 1), 1);
        prefs.setInt("ScreenshotIndex", 12);
        prefs.setFloat("whole", 3.0f);
        prefs.setFloat("part", 0.1f);
        prefs.setString("name", "Kipu \"the\" caf\xC3\xA9");
        prefs.setInt("gone", 1);
        prefs.deleteKey("gone");
        EXPECT_FALSE(prefs.hasKey("gone"));
        ASSERT_TRUE(prefs.save());
    }
    // Keys are written in byte order, capitals first, not in the order they were set. The float 3
    // is written as 3.0, which is what lets it come back as a float and not an int.
    EXPECT_EQ(storage.readFile(Preferences::kFileName).value_or(""),
              "{\"ScreenshotIndex\":12,\"name\":\"Kipu \\\"the\\\" caf\xC3\xA9\",\"part\":0.1,\"whole\":3.0}");
    Preferences prefs(storage);
    EXPECT_EQ(prefs.getInt("ScreenshotIndex"), 12);
    EXPECT_EQ(prefs.getFloat("whole"), 3.0f);  // still a float, though integral
    EXPECT_EQ(prefs.getFloat("part"), 0.1f);
    EXPECT_EQ(prefs.getString("name"), "Kipu \"the\" caf\xC3\xA9");
    // A value is only read as the type it was set with.
    EXPECT_EQ(prefs.getInt("whole", -1), -1);
    EXPECT_EQ(prefs.getFloat("ScreenshotIndex", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getString("ScreenshotIndex", "none"), "none");
    EXPECT_FALSE(prefs.hasKey("gone"));
}

TEST(Preferences, UnsavedChangesAreDroppedByReload) {
    TempFolder tmp;
    Storage storage(tmp.path());
    Preferences prefs(storage);
    prefs.setInt("a", 1);
    ASSERT_TRUE(prefs.save());
    prefs.setInt("a", 2);
    prefs.setFloat("nan", std::nanf(""));
    // Drops both unsaved changes: "a" returns to 1 and the new key disappears.
    prefs.reload();
    EXPECT_EQ(prefs.getInt("a"), 1);
    prefs.setFloat("nan", std::nanf(""));
    ASSERT_TRUE(prefs.save());  // a value JSON cannot hold is left out, the rest is written
    prefs.reload();
    EXPECT_FALSE(prefs.hasKey("nan"));
    EXPECT_EQ(prefs.getInt("a"), 1);
    prefs.deleteAll();
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(storage.readFile(Preferences::kFileName).value_or(""), "{}");
}

TEST(Preferences, CorruptFileStartsEmptyAndIsKeptAside) {
    // Covers text that does not parse as well as valid JSON whose top level is not an object.
    for (const std::string bad : {"{\"a\":1", "[1,2]", "\xFF\xFE garbage", ""}) {
        TempFolder tmp;
        Storage storage(tmp.path());
        ASSERT_TRUE(storage.writeFile(Preferences::kFileName, bad));
        Preferences prefs(storage);
        EXPECT_FALSE(prefs.hasKey("a")) << bad;
        // Loading alone moves the bad file to the ".bad" name, byte for byte, which frees the real
        // name for the next save.
        EXPECT_FALSE(storage.exists(Preferences::kFileName)) << bad;
        EXPECT_EQ(storage.readFile(std::string(Preferences::kFileName) + ".bad").value_or("?"), bad);
        prefs.setInt("a", 5);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(Preferences(storage).getInt("a"), 5);
    }
}

TEST(Preferences, EntriesOfUnknownTypeAreSkippedOthersKept) {
    TempFolder tmp;
    Storage storage(tmp.path());
    // Besides the list and the boolean, two numbers are out of range: 3000000000 exceeds the
    // largest 32-bit int, 2147483647, and 1e40 exceeds the largest float, about 3.4e38.
    ASSERT_TRUE(storage.writeFile(Preferences::kFileName,
                                  R"({"list":[1],"big":3000000000,"flag":true,"ok":7,"f":1e40,"s":"x"})"));
    Preferences prefs(storage);
    EXPECT_EQ(prefs.getInt("ok"), 7);
    EXPECT_EQ(prefs.getString("s"), "x");
    for (const char* key : {"list", "big", "flag", "f"}) EXPECT_FALSE(prefs.hasKey(key)) << key;
    EXPECT_TRUE(storage.exists(Preferences::kFileName));  // not corrupt as a whole
}
