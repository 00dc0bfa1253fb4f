/*
 * Checks how readLegacySave turns a serialized byte stream into a LegacySave, and what it refuses.
 * Most tests start from one full fixture, change its layout, values or node tree, write it to
 * bytes and read it back. Layout changes must give the same record, which expectFullSave compares
 * field by field. Changes of type or content must give an error whose text names the culprit. One
 * stream is put together record by record instead, so that reader and test writer cannot merely
 * agree on the same mistake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "progress/LegacySaveBinding.h"
#include "tests/engine/data/NrbfTestWriter.h"

using namespace engine::nrbf;
using namespace nrbftest;

namespace {

LegacyFixture fullSave() { return fullLegacyFixture(); }

// The values the full fixture holds, shared by the tests in which only the layout differs. The
// lists are compared in order, so achievements must come out as the stream has them (3, 0, 17) and
// not sorted by key.
void expectFullSave(const LegacySave& s) {
    ASSERT_TRUE(s.achievementAcquired);
    const std::vector<std::pair<std::int32_t, std::int32_t>> achievements = {{3, 1}, {0, 12}, {17, 2}};
    EXPECT_EQ(*s.achievementAcquired, achievements);
    EXPECT_EQ(s.player_nuts, 12345);
    EXPECT_EQ(s.languageSystem, 4);
    // Exact comparison works for these floats: 0.25 and 0.75 have exact binary forms.
    EXPECT_EQ(s.sfxVolumen, 0.25f);
    EXPECT_EQ(s.musicVolumen, 0.75f);
    EXPECT_EQ(s.record_distance, 8421);
    EXPECT_EQ(s.turboLevel, 2);
    EXPECT_EQ(s.bulletTimeLevel, 0);
    EXPECT_EQ(s.startTurboLevel, -1);
    EXPECT_EQ(s.magnetLevel, 3);
    EXPECT_EQ(s.runningTuli, true);
    EXPECT_EQ(s.runningWado, false);
    ASSERT_TRUE(s.questProgress);
    ASSERT_EQ(s.questProgress->size(), 3u);
    const auto& q = *s.questProgress;
    // Each slot is optional; this stops the helper before an empty one is dereferenced below.
    ASSERT_TRUE(q[0] && q[1] && q[2]);
    EXPECT_EQ(q[0]->startTime, "12/31/2019 23:59:59");
    EXPECT_EQ(q[0]->index, 5);
    EXPECT_EQ(q[0]->isRandom, false);
    // The second name has letters outside ASCII, so a reader that mangles multi-byte text or
    // counts characters instead of bytes fails here.
    const std::vector<std::pair<std::string, float>> first = {{"distance", 300.0f}, {"Größe 距离", 1.5f}};
    EXPECT_EQ(q[0]->savedValues, first);
    EXPECT_EQ(q[1]->index, 41);
    const std::vector<std::pair<std::string, float>> second = {{kLongCounter, 7.0f}};
    EXPECT_EQ(q[1]->savedValues, second);
    // The third slot has a map with no entries, which must stay distinct from having no map at
    // all.
    ASSERT_TRUE(q[2]->savedValues);
    EXPECT_TRUE(q[2]->savedValues->empty());
}

Result<LegacySave> readFixture(const LegacyFixture& f, bool memberTypes = true) {
    return readLegacySave(f.bytes(memberTypes));
}

}  // namespace

TEST(NrbfLegacySave, ReadsAFullRecord) {
    auto r = readFixture(fullSave());
    ASSERT_TRUE(r) << r.error();
    expectFullSave(r.value());
}

TEST(NrbfLegacySave, ReadsEveryWriterLayout) {
    struct Case {
        const char* name;
        std::function<void(LegacyFixture&)> change;
        bool memberTypes;
    };
    const Case cases[] = {
        {"quest slots as value types, inline", [](LegacyFixture& f) { f.questIsValueType = true; }, true},
        {"no member types", [](LegacyFixture&) {}, false},
        {"backing-field names", [](LegacyFixture& f) { f.backingFields = true; }, true},
        {"enumeration comparer",
         [](LegacyFixture& f) { f.enumComparer = "System.Collections.Generic.EnumEqualityComparer`1"; }, true},
        {"generic comparer",
         [](LegacyFixture& f) { f.enumComparer = "System.Collections.Generic.GenericEqualityComparer`1"; }, true},
        {"an unknown member", [](LegacyFixture& f) { f.memberOrder.insert(f.memberOrder.begin() + 3, "oldField"); }, true},
    };
    // The expectations are the same for each case: the layout may change how the record is stored,
    // never what is read from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture each time, so that one case's change does not carry over into the next.
        LegacyFixture f = fullSave();
        c.change(f);
        auto r = readFixture(f, c.memberTypes);
        ASSERT_TRUE(r) << r.error();
        expectFullSave(r.value());
    }
}

TEST(NrbfLegacySave, MembersInAnyOrder) {
    // A fixed seed, so that an order that fails comes up again on the next run.
    std::mt19937 rng(20240501);
    for (int round = 0; round < 8; ++round) {
        LegacyFixture f = fullSave();
        // Only the order changes; a reader that took members by position instead of by name would
        // mix up the fields.
        std::shuffle(f.memberOrder.begin(), f.memberOrder.end(), rng);
        auto r = readFixture(f);
        ASSERT_TRUE(r) << r.error();
        expectFullSave(r.value());
    }
}

TEST(NrbfLegacySave, NullsAndOddValuesPassThrough) {
    LegacyFixture f;
    f.achievements = std::nullopt;  // a null map
    // A null slot, runs of nulls, a null string, a null map, and indexes no quest table holds.
    f.quests = Quests{std::nullopt,
                      LegacyQuest{std::nullopt, -7, false, std::nullopt},
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      LegacyQuest{"", 100000, true, Counters{{"", 0.0f}}}};
    auto r = readFixture(f);
    ASSERT_TRUE(r) << r.error();
    const LegacySave& s = r.value();
    EXPECT_FALSE(s.achievementAcquired);
    ASSERT_TRUE(s.questProgress);
    const auto& q = *s.questProgress;
    ASSERT_EQ(q.size(), 6u);
    EXPECT_FALSE(q[0]);
    ASSERT_TRUE(q[1]);
    // A null start time stays without a value, while slot 5 below has an empty string; the reader
    // must not fold one into the other.
    EXPECT_FALSE(q[1]->startTime);
    EXPECT_EQ(q[1]->index, -7);
    EXPECT_FALSE(q[1]->savedValues);
    // Slots 2 to 4 are the run of three nulls. A run miscounted by one would shift the quest
    // behind it away from slot 5.
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(q[i]) << i;
    ASSERT_TRUE(q[5]);
    EXPECT_EQ(q[5]->startTime, "");
    EXPECT_EQ(q[5]->index, 100000);
    EXPECT_EQ(q[5]->isRandom, true);
    ASSERT_TRUE(q[5]->savedValues);
    EXPECT_EQ(q[5]->savedValues->size(), 1u);

    // An empty achievement map, a null slot array, and members the record never had.
    LegacyFixture g;
    // emplace() gives a map that is present but empty, unlike the null map of the first half.
    g.achievements.emplace();
    // Members left out of this list are not written at all, so sfxVolumen and runningTuli must
    // come back without a value, while player_nuts, which is listed, reads as 0.
    g.memberOrder = {"achievementAcquired", "player_nuts", "questProgress"};
    auto r2 = readFixture(g);
    ASSERT_TRUE(r2) << r2.error();
    ASSERT_TRUE(r2.value().achievementAcquired);
    EXPECT_TRUE(r2.value().achievementAcquired->empty());
    EXPECT_FALSE(r2.value().questProgress);
    EXPECT_EQ(r2.value().player_nuts, 0);
    EXPECT_FALSE(r2.value().sfxVolumen);
    EXPECT_FALSE(r2.value().runningTuli);
}

TEST(NrbfLegacySave, ReadsAHandMadeStream) {
    // Written byte by byte, independent of the test writer: a record with two members, the slot
    // array before the record that refers to it, and one slot used twice.
    Bytes b;
    b.header().library(2, kGameLibrary);
    // Object 3 is a one-dimensional array of two quest slots; the last 2 is the id of the library
    // declared in the header line.
    b.rec(Rt::BinaryArray).i32(3).u8(0).i32(1).i32(2).bt(Bt::Class).str("SGamePackageSave+QuestProgress").i32(2);
    // Both slots point ahead to object 4, which the stream has not defined yet, so the reader can
    // resolve them only later.
    b.ref(4).ref(4);
    b.rec(Rt::ClassWithMembersAndTypes).i32(1).str("SGamePackageSave").i32(2).str("questProgress").str("player_nuts");
    // The kinds of both members come first, then the details for each in turn: class name and
    // library for the array, Int32 for the nuts. The closing 2 is the record's own library.
    b.bt(Bt::Class).bt(Bt::Primitive).str("SGamePackageSave+QuestProgress[]").i32(2).pt(Pt::Int32).i32(2);
    // The member values in declared order: a reference back to array 3, then 99 nuts inline.
    b.ref(3).i32(99);
    b.rec(Rt::ClassWithMembersAndTypes).i32(4).str("SGamePackageSave+QuestProgress").i32(2).str("index").str("startTime");
    // A string member needs no further detail, so the one Int32 here belongs to index.
    b.bt(Bt::Primitive).bt(Bt::String).pt(Pt::Int32).i32(2);
    // The index stands inline as 6; the start time is a string record with its own object id, 5.
    b.i32(6).string(5, "Größe 距离");
    b.end();
    auto r = readLegacySave(b.b);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value().player_nuts, 99);
    ASSERT_TRUE(r.value().questProgress);
    ASSERT_EQ(r.value().questProgress->size(), 2u);
    // Both slots refer to one object, so the second must be as complete as the first.
    for (const auto& slot : *r.value().questProgress) {
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->index, 6);
        EXPECT_EQ(slot->startTime, "Größe 距离");
    }
}

// Each case brings in a type outside the save's own, at the root, in a slot, in a declaration or
// inside a generic name. The error must name that type.
TEST(NrbfLegacySave, RefusesForeignTypesAnywhere) {
    struct Case {
        const char* name;
        std::function<NodePtr()> root;
        const char* fragment;
    };
    const Case cases[] = {
        {"a system root",
         [] {
             auto c = std::make_shared<ClassDef>();
             c->name = "System.Diagnostics.Process";
             // The member's name and type match a real save's, which leaves the class name as the
             // only reason to refuse.
             c->members = {{"player_nuts", primitive(Pt::Int32)}};
             return object(c, {i32(1)});
         },
         "System.Diagnostics.Process"},
        {"a root from another assembly",
         [] {
             LegacyFixture f = fullSave();
             f.recordClass = "Evil";
             f.library = "Evil, Assembly";
             return f.build();
         },
         "\"Evil\""},
        {"the record from another assembly",
         [] {
             LegacyFixture f = fullSave();
             // The class keeps its right name here; only the library differs, so matching by class
             // name alone would let it through.
             f.library = "Evil, Assembly";
             return f.build();
         },
         "Evil, Assembly"},
        {"a foreign object as a quest slot",
         [] {
             NodePtr root = fullSave().build();
             auto evil = std::make_shared<ClassDef>();
             evil->name = "System.IO.FileInfo";
             evil->members = {{"OriginalPath", stringType()}};
             // The last member of the full fixture is the slot array. The reference reaches into
             // the tree, so the assignment below replaces slot 1 in place.
             auto& slots = std::get<NodePtr>(root->values.back())->values;
             slots[1] = object(evil, {str("/etc/passwd")});
             return root;
         },
         "System.IO.FileInfo"},
        {"a member declared with a foreign type, even when null",
         [] {
             NodePtr root = fullSave().build();
             // The class definition is copied before a member is added, so that the change stays
             // with this root.
             auto cls = std::make_shared<ClassDef>(*root->cls);
             cls->members.emplace_back("payload", systemClass("System.Runtime.Remoting.ObjRef"));
             root->cls = cls;
             // One value must be added for the added member, or members and values would no longer
             // pair up. Being null, it leaves the foreign type in the declaration alone.
             root->values.push_back(null());
             return root;
         },
         "ObjRef"},
        {"a foreign value type inside a dictionary",
         [] {
             auto pair = std::make_shared<ClassDef>();
             // The outer type is an ordinary dictionary pair; only its generic argument is
             // foreign, so the check has to look inside the brackets.
             pair->name = "System.Collections.Generic.KeyValuePair`2[[Evil.Key, Evil],[System.Int32, mscorlib]]";
             pair->valueType = true;
             pair->members = {{"key", primitive(Pt::Int32)}, {"value", primitive(Pt::Int32)}};
             NodePtr root = fullSave().build();
             const NodePtr& map = std::get<NodePtr>(root->values.front());
             // The first member is the achievement map, whose last value is the array of pairs;
             // its first entry is swapped for the foreign pair.
             std::get<NodePtr>(map->values.back())->values[0] = object(pair, {i32(1), i32(2)});
             return root;
         },
         "Evil.Key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = readLegacySave(write(c.root()));
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.fragment), std::string::npos) << r.error();
        // Asked for as well as the name, so that a refusal for some other misfit does not pass as
        // a refused type.
        EXPECT_NE(r.error().find("not allowed"), std::string::npos) << r.error();
    }
}

TEST(NrbfLegacySave, RefusesAllowedTypesInTheWrongPlaceOrShape) {
    struct Case {
        const char* name;
        std::function<NodePtr()> root;
        const char* fragment;
    };
    // Builds a full record in which one named member has another declared type and a value to
    // match, so the stream is well formed and only the binding can object. A name that is not
    // found leaves the record as it was.
    auto withMember = [](const std::string& name, MemberType type, V value) {
        NodePtr root = fullSave().build();
        auto cls = std::make_shared<ClassDef>(*root->cls);
        for (std::size_t i = 0; i < cls->members.size(); ++i)
            if (cls->members[i].first == name) {
                cls->members[i].second = std::move(type);
                root->values[i] = std::move(value);
            }
        root->cls = cls;
        return root;
    };
    const Case cases[] = {
        {"a quest slot as root",
         [] { return std::get<NodePtr>(std::get<NodePtr>(fullSave().build()->values.back())->values[0]); },
         "not a save record"},
        {"Int16 nuts", [&] { return withMember("player_nuts", primitive(Pt::Int16), p(std::int16_t{5})); }, "player_nuts"},
        {"Double volume", [&] { return withMember("sfxVolumen", primitive(Pt::Double), p(0.5)); }, "expected Single"},
        {"Int32 flag", [&] { return withMember("runningTuli", primitive(Pt::Int32), i32(1)); }, "expected Boolean"},
        {"a string where nuts belong", [&] { return withMember("player_nuts", stringType(), str("5")); }, "expected Int32"},
        {"slots that are no array", [&] { return withMember("questProgress", stringType(), str("x")); }, "expected an array"},
        {"a repeated achievement",
         [] {
             LegacyFixture f = fullSave();
             // Two entries for key 3 with different values: the reader must report them, not let
             // the first or the last win.
             f.achievements = Achievements{{3, 1}, {3, 2}};
             return f.build();
         },
         "repeats key 3"},
        {"a repeated counter",
         [] {
             LegacyFixture f = fullSave();
             (*f.quests)[0]->savedValues = Counters{{"a", 1.0f}, {"a", 2.0f}};
             return f.build();
         },
         "repeats key \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = readLegacySave(write(c.root()));
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.fragment), std::string::npos) << r.error();
    }
}

TEST(NrbfLegacySave, EveryTruncationIsAnError) {
    const std::vector<std::uint8_t> bytes = fullSave().bytes();
    // The whole stream has to be accepted first; otherwise the failures below would prove nothing
    // about the cuts.
    ASSERT_TRUE(readLegacySave(bytes));
    // Tries each length from the empty stream to one byte short of the whole.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto r = readLegacySave(std::span<const std::uint8_t>(bytes.data(), n));
        EXPECT_FALSE(r) << "a stream cut after " << n << " of " << bytes.size() << " bytes was accepted";
    }
}
