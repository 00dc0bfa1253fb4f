/*
 * Checks how serialized .NET type names are split into parts, and which of them a legacy save may
 * bring in. The parser tests read names with nested generic arguments and then feed in broken
 * ones. The allow-list test works one level up: it hands pairs of type and library to the list
 * from legacySaveTypes() and checks both the verdict and the renamed result.
 */
#include <gtest/gtest.h>

#include <string>

#include "progress/LegacySaveBinding.h"
#include "engine/data/NrbfTypeName.h"
#include "tests/engine/data/NrbfTestWriter.h"

using namespace engine::nrbf;

TEST(NrbfTypeName, ParsesGenericArgumentsWithTheirAssemblies) {
    // The trailing [] belongs to the outer type, so it shows up as arrayDepth and not in the name.
    // The outer type carries no assembly of its own.
    auto r = parseTypeName(nrbftest::kAchievementPair + "[]");
    ASSERT_TRUE(r) << r.error();
    const TypeName& t = r.value();
    EXPECT_EQ(t.name, "System.Collections.Generic.KeyValuePair`2");
    EXPECT_EQ(t.arrayDepth, 1);
    EXPECT_TRUE(t.assembly.empty());
    ASSERT_EQ(t.genericArgs.size(), 2u);
    EXPECT_EQ(t.genericArgs[0].name, "AchievementManager+AchievementList");
    EXPECT_EQ(t.genericArgs[0].assembly, "Assembly-CSharp");
    EXPECT_EQ(t.genericArgs[1].name, "System.Int32");
    EXPECT_EQ(t.genericArgs[1].assembly, "mscorlib");

    // Generic arguments nest, and may come bare, without assemblies.
    auto nested = parseTypeName("Outer`1[[Inner`2[System.String,System.Int32[]], Lib, Version=1.0.0.0]]");
    ASSERT_TRUE(nested) << nested.error();
    ASSERT_EQ(nested.value().genericArgs.size(), 1u);
    const TypeName& inner = nested.value().genericArgs[0];
    EXPECT_EQ(inner.name, "Inner`2");
    EXPECT_EQ(inner.assembly, "Lib");
    ASSERT_EQ(inner.genericArgs.size(), 2u);
    EXPECT_EQ(inner.genericArgs[1].name, "System.Int32");
    EXPECT_EQ(inner.genericArgs[1].arrayDepth, 1);
}

TEST(NrbfTypeName, RefusesMalformedNames) {
    std::string deep = "A";
    // Each round wraps the name once more: A, then G`1[[A, L]], up to 40 levels. The brackets
    // balance, so it is the depth that gets this one refused.
    for (int i = 0; i < 40; ++i) deep = "G`1[[" + deep + ", L]]";
    const std::string cases[] = {"", "A[[B, L]", "A[[B, L],", "A]", "A[,]", "A[*]", "A,B", "A[[, L]]", "A[[B, ]]", deep};
    for (const std::string& c : cases) EXPECT_FALSE(parseTypeName(c)) << c;
}

TEST(NrbfTypeName, AllowListAcceptsOnlyTheSaveTypes) {
    const TypeAllowList types = legacySaveTypes();
    const std::string game = nrbftest::kGameLibrary;
    const std::string mscorlibArg = ", " + nrbftest::kCoreLibrary + "]";
    struct Case {
        std::string type;
        std::string library;  // empty: a system type
        bool allowed;
    };
    // Type and library must match as a pair: the same name passes with the game library and fails
    // with Evil or none. Generic names are checked down to their arguments, so a known
    // Dictionary`2 with one bad or missing argument fails too.
    const Case cases[] = {
        {"SGamePackageSave", game, true},
        {"SGamePackageSave+QuestProgress", game, true},
        {"SGamePackageSave+QuestProgress[]", game, true},
        {"SGamePackageSave+QuestProgress[][]", game, false},
        {"AchievementManager+AchievementList", game, true},
        {"SGamePackageSave", "Evil, Version=1.0.0.0", false},
        {"SGamePackageSave", "", false},
        // The name already in its current form is renamed again and no longer matches.
        {"SGamePackageSaveNew", game, false},
        {"Evil", "Assembly", false},
        {"System.Diagnostics.Process", "", false},
        {"System.Diagnostics.Process", "System, Version=4.0.0.0", false},
        {"System.Int32", "", false},
        {nrbftest::kAchievementMap, "", true},
        {nrbftest::kAchievementMap, "Evil", false},
        {nrbftest::kAchievementPair + "[]", "", true},
        {nrbftest::kValuesMap, "", true},
        {nrbftest::kValuesPair, "", true},
        {nrbftest::kStringComparer, "", true},
        {"System.Collections.Generic.EnumEqualityComparer`1[" + nrbftest::kAchievementArg + "]", "", true},
        {"System.Collections.Generic.ObjectEqualityComparer`1[" + nrbftest::kAchievementArg + "]", "", true},
        {"System.Collections.Generic.GenericEqualityComparer`1[" + nrbftest::kAchievementArg + "]", "", true},
        // A comparer for the value type of a map is not one a writer emits.
        {"System.Collections.Generic.GenericEqualityComparer`1[" + nrbftest::kSingleArg + "]", "", false},
        {"System.Collections.Generic.Dictionary`2[" + nrbftest::kStringArg + ",[System.Int64" + mscorlibArg + "]", "",
         false},
        {"System.Collections.Generic.Dictionary`2[[AchievementManager+AchievementList, Evil]," + nrbftest::kIntArg + "]",
         "", false},
        {"System.Collections.Generic.Dictionary`2[" + nrbftest::kStringArg + "]", "", false},
        {"System.Collections.Generic.List`1[" + nrbftest::kStringArg + "]", "", false},
        {"System.Collections.Generic.Dictionary`2[[System.String],[System.Single]]", "", true},
    };
    for (const Case& c : cases) {
        auto r = types.bind(c.type, c.library);
        EXPECT_EQ(r.ok(), c.allowed) << c.type << " / " << c.library << ": " << r.error();
        // The text tells a refusal by the list from other errors, so a row that fails for another
        // reason is caught.
        if (!c.allowed) {
            EXPECT_NE(r.error().find("not allowed"), std::string::npos) << r.error();
        }
    }
    // A successful bind returns the new name: the outer class is renamed and the nested part after
    // + stays.
    auto bound = types.bind("SGamePackageSave+QuestProgress", game);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound.value(), "SGamePackageSaveNew+QuestProgress");
}
