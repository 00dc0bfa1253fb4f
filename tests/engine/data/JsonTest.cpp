/*
 * Covers the JSON layer that writes records and overlays JSON text onto existing ones. A record
 * lists its members once in a fields function, and that same list drives both directions, fixing
 * key names and output order. Missing keys keep their current values, arrays that are present
 * replace their elements, and an error leaves the target as it was. The local types below supply
 * one example of each supported shape, and most tests compare whole records through their
 * defaulted equality.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/data/JsonMath.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Has a negative value and a gap, so tests can see that enums travel as their integer value and
// not as a position or a name.
enum class Kart : int { Shopping = -1, Wood = 0, Gold = 6 };

// Its non-zero default for startTime lets tests tell a freshly built element from one that kept
// old data.
struct Slot {
    std::string startTime = "now";
    int index = 0;
    bool isRandom = false;
    std::map<std::string, float> savedValues;  // rebuilt after load, never in the file
    std::vector<std::string> keys;
    std::vector<float> values;

    // The visitor v decides whether a call reads or writes, so a member has to be named only here.
    // Changing a key breaks reading of existing text, and changing the order alters the output.
    template <class V>
    void fields(V& v) {
        v("startTime", startTime);
        v("index", index);
        v("isRandom", isRandom);
        // The map is listed like the other members, but the writer leaves it out.
        v("savedValues", savedValues);
        v("keys", keys);
        v("values", values);
    }
    // Compares savedValues as well, although it is not written. A round trip therefore compares
    // equal only when the map was empty to begin with.
    bool operator==(const Slot&) const = default;
};

// Mixes the supported member kinds: integers of two widths, both float sizes, a bool, an enum, a
// string, a map, fixed arrays, a vector and nested records. The defaults are mostly distinctive,
// so an untouched member can be recognised.
struct Record {
    int version = 1;
    std::map<int, int> acquired;
    int player_nuts = 0;
    float sfxVolumen = 1.0f;
    float musicVolumen = 0.5f;
    double precise = 0.25;
    bool runningTuli = false;
    std::array<Slot, 3> questProgress{};
    std::array<int, 4> pieces{};
    std::vector<int> cars;
    Kart currentCar = Kart::Shopping;
    std::int8_t small = 0;
    std::string name = "kipu";

    template <class V>
    void fields(V& v) {
        v("version", version);
        v("acquired", acquired);
        v("player_nuts", player_nuts);
        v("sfxVolumen", sfxVolumen);
        v("musicVolumen", musicVolumen);
        v("precise", precise);
        v("runningTuli", runningTuli);
        v("questProgress", questProgress);
        v("pieces", pieces);
        v("cars", cars);
        v("currentCar", currentCar);
        v("small", small);
        v("name", name);
    }
    bool operator==(const Record&) const = default;
};

// A type that cannot be changed gets its fields from a free function.
struct Point {
    float x = 0, y = 0;
};
// Sits in the same namespace as Point, so argument-dependent lookup finds it from the JSON
// templates, whose headers come earlier than this declaration.
template <class V>
void fields(V& v, Point& p) {
    v("x", p.x);
    v("y", p.y);
}

// Holds points in a list and one as a direct member, because the two are read differently. The
// non-zero origin reveals whether a nested record was reset.
struct Path {
    std::vector<Point> points;
    Point origin{7, 8};
    template <class V>
    void fields(V& v) {
        v("points", points);
        v("origin", origin);
    }
};

// Contains a list of itself, so the record type sets no limit on nesting. The depth test needs
// that.
struct Tree {
    std::vector<Tree> kids;
    template <class V>
    void fields(V& v) {
        v("kids", kids);
    }
};

}  // namespace

using engine::json::overlay;
using engine::json::write;

TEST(Json, WritesFieldsInDeclarationOrderCompactAndSkipsMaps) {
    Record r;
    // Both maps get content so that their absence from the expected text is proven, not just a
    // result of being empty.
    r.acquired[3] = 2;
    r.questProgress[0].savedValues["distance"] = 300;
    r.cars = {3, 1};
    EXPECT_EQ(write(r),
              "{\"version\":1,\"player_nuts\":0,\"sfxVolumen\":1.0,\"musicVolumen\":0.5,\"precise\":0.25,"
              "\"runningTuli\":false,\"questProgress\":["
              "{\"startTime\":\"now\",\"index\":0,\"isRandom\":false,\"keys\":[],\"values\":[]},"
              "{\"startTime\":\"now\",\"index\":0,\"isRandom\":false,\"keys\":[],\"values\":[]},"
              "{\"startTime\":\"now\",\"index\":0,\"isRandom\":false,\"keys\":[],\"values\":[]}],"
              "\"pieces\":[0,0,0,0],\"cars\":[3,1],\"currentCar\":-1,\"small\":0,\"name\":\"kipu\"}");
}

// The added .0 keeps whole floats distinct from integers in the text. 16777216 is 2^24, beyond
// which floats no longer hold every integer.
TEST(Json, FloatsInShortestRoundTripFormWithPointZero) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1.0"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {187.5f, "187.5"}, {-3.0f, "-3.0"},
        {0.0f, "0.0"}, {1e20f, "1e+20"}, {16777216.0f, "16777216.0"}, {0.3f, "0.3"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(engine::json::floatText(value), text);
        std::vector<float> list{value};
        EXPECT_EQ(write(list), std::string("[") + text + "]");
        std::vector<float> back;
        ASSERT_TRUE(overlay(back, write(list)));
        // The size is asserted first because the next line indexes the list.
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], value) << text;  // exact round trip
    }
    EXPECT_EQ(engine::json::doubleText(0.1), "0.1");
    EXPECT_EQ(engine::json::doubleText(2.0), "2.0");
    EXPECT_EQ(engine::json::floatText(std::nanf("")), "null");
}

TEST(Json, StringsAreEscapedAndRoundTrip) {
    // Covers the named escapes, a control character with no short escape, and valid multi-byte
    // UTF-8, which is written through unescaped.
    std::vector<std::string> list{"quote \" backslash \\ tab \t newline \n", "\x01", "caf\xC3\xA9 \xE4\xB8\xAD"};
    const std::string text = write(list);
    EXPECT_EQ(text, "[\"quote \\\" backslash \\\\ tab \\t newline \\n\",\"\\u0001\",\"caf\xC3\xA9 \xE4\xB8\xAD\"]");
    std::vector<std::string> back;
    ASSERT_TRUE(overlay(back, text));
    EXPECT_EQ(back, list);
    // Bytes that are not UTF-8 cannot go into JSON: they become U+FFFD, the rest is kept.
    EXPECT_EQ(engine::json::stringText("a\xC3(b"), "\"a\xEF\xBF\xBD(b\"");
}

TEST(Json, WriteThenOverlayRoundTrips) {
    // Every value that could hide a lost field is moved off its default, such as musicVolumen from
    // 0.5 to 0. Version is the exception and stays at 1.
    Record r;
    r.version = 1;
    r.player_nuts = 1234;
    r.sfxVolumen = 0.3f;
    r.musicVolumen = 0.0f;
    r.precise = 1.0 / 3.0;
    r.runningTuli = true;
    // The empty braces are savedValues. It has to stay empty, since a map is not written and the
    // comparison below includes it.
    r.questProgress[1] = {"2024-01-01 10:00", 17, false, {}, {"distance", "coins"}, {300.0f, 12.5f}};
    r.pieces = {1, 2, 3, 4};
    r.cars = {0, 6};
    r.currentCar = Kart::Gold;
    // The lowest int8 value must travel as the number -128 and not as a character.
    r.small = -128;
    r.name = "Tuli \xE2\x9C\x93";
    Record back;
    const auto result = overlay(back, write(r));
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(back, r);
}

TEST(Json, OverlayKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    Record r;
    r.player_nuts = 99;
    r.name = "kept";
    const auto result = overlay(r, R"({"version":1,"sfxVolumen":0.25,"somethingNew":{"a":[1,2]},"cars":[5],"x":null})");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(r.player_nuts, 99);
    EXPECT_EQ(r.name, "kept");
    EXPECT_EQ(r.sfxVolumen, 0.25f);
    EXPECT_EQ(r.musicVolumen, 0.5f);
    EXPECT_EQ(r.cars, std::vector<int>{5});
    // Unknown keys are dropped on reading, not carried along, so writing the record again loses
    // them.
    EXPECT_EQ(write(r).find("somethingNew"), std::string::npos);
}

// The file holds two elements for a three-slot array. Slots 0 and 1 are built from a default Slot
// and then filled, while slot 2 keeps its index of 9. A fixed array thus keeps its tail, whereas a
// vector takes the length found in the file.
TEST(Json, PresentArrayRebuildsElementsFresh) {
    Record r;
    r.questProgress[0].savedValues["distance"] = 300;  // not in the file: must start empty
    r.questProgress[0].index = 5;
    r.questProgress[2].index = 9;                       // beyond the file's array: untouched
    r.cars = {1, 2, 3};
    const auto result = overlay(r, R"({"questProgress":[{"index":4,"keys":["a"]},{"startTime":"t"}],"cars":[],
                                       "pieces":[7,8,9,10,11,12]})");
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(r.questProgress[0].savedValues.empty());
    EXPECT_EQ(r.questProgress[0].index, 4);
    EXPECT_EQ(r.questProgress[0].startTime, "now");  // fresh element's default, not the old value
    EXPECT_EQ(r.questProgress[0].keys, std::vector<std::string>{"a"});
    EXPECT_EQ(r.questProgress[1].startTime, "t");
    EXPECT_EQ(r.questProgress[2].index, 9);
    // An empty array in the text clears the list; leaving the key out would have kept 1, 2, 3.
    EXPECT_TRUE(r.cars.empty());
    EXPECT_EQ(r.pieces, (std::array<int, 4>{7, 8, 9, 10}));  // extra elements ignored
}

TEST(Json, NestedListsOfRecordsAndFreeFunctionFields) {
    Path p;
    p.points = {{1, 2}, {3.5f, -4}};
    EXPECT_EQ(write(p), R"({"points":[{"x":1.0,"y":2.0},{"x":3.5,"y":-4.0}],"origin":{"x":7.0,"y":8.0}})");
    Path back;
    // Three old points against two in the text show that the list shrinks, and the 9s would expose
    // reused elements.
    back.points = {{9, 9}, {9, 9}, {9, 9}};
    ASSERT_TRUE(overlay(back, R"({"points":[{"x":1},{"y":2.5}],"origin":{"y":1}})"));
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[0].x, 1.0f);
    EXPECT_EQ(back.points[0].y, 0.0f);  // freshly built, not the old 9
    EXPECT_EQ(back.points[1].y, 2.5f);
    EXPECT_EQ(back.origin.x, 7.0f);     // nested record overlaid, not rebuilt
    EXPECT_EQ(back.origin.y, 1.0f);
    std::vector<std::vector<int>> grid;
    ASSERT_TRUE(overlay(grid, "[[1,2],[],[3]]"));
    EXPECT_EQ(grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(write(grid), "[[1,2],[],[3]]");
}

TEST(Json, IntegersAcceptIntegralNumbersOnly) {
    Record r;
    ASSERT_TRUE(overlay(r, R"({"player_nuts":3.0,"version":-2,"sfxVolumen":2})"));
    // 3.0 is accepted because its value is whole. The test below shows that 3.5 is refused and not
    // truncated.
    EXPECT_EQ(r.player_nuts, 3);
    EXPECT_EQ(r.version, -2);
    EXPECT_EQ(r.sfxVolumen, 2.0f);
}

TEST(Json, WrongTypesFailAndLeaveTheRecordUnchanged) {
    struct Case { const char* text; const char* errorFragment; };
    // The messages carry the path to the bad value, with dots for members and brackets for
    // positions, as in questProgress[1].keys[0]. The range rows matter because a narrowing cast
    // would hide them: 4294967296 is 2^32 and would wrap to 0 in 32 bits, and 200 does not fit in
    // an int8, whose maximum is 127.
    const Case cases[] = {
        {R"({"player_nuts":3.5})", "player_nuts: expected an integer, found 3.5"},
        {R"({"player_nuts":"12"})", "player_nuts: expected an integer, found string \"12\""},
        {R"({"player_nuts":4294967296})", "player_nuts: 4294967296 is out of range"},
        {R"({"player_nuts":1e300})", "player_nuts"},
        {R"({"small":200})", "small: 200 is out of range"},
        {R"({"currentCar":true})", "currentCar: expected an integer"},
        {R"({"runningTuli":1})", "runningTuli: expected true or false, found 1"},
        {R"({"sfxVolumen":"loud"})", "sfxVolumen: expected a number"},
        {R"({"sfxVolumen":1e39})", "sfxVolumen"},
        {R"({"name":5})", "name: expected a string"},
        {R"({"cars":{}})", "cars: expected an array, found an object"},
        {R"({"cars":[1,"two"]})", "cars[1]: expected an integer"},
        {R"({"questProgress":[{"index":1},{"keys":[1]}]})", "questProgress[1].keys[0]: expected a string"},
        {R"({"questProgress":[5]})", "questProgress[0]: expected an object, found 5"},
        {R"([1,2])", "expected an object, found an array"},
        {R"(null)", "expected an object"},
        {R"({"version":2,)", "invalid JSON"},
        {"", "invalid JSON"},
        {"{\"name\":\"\xC3\x28\"}", "invalid JSON"},  // invalid UTF-8
    };
    for (const auto& c : cases) {
        Record r;
        // Values that differ from the defaults are set first, so a record that was reset by the
        // failure would not pass as unchanged.
        r.player_nuts = 42;
        r.cars = {1};
        r.questProgress[0].index = 3;
        const Record before = r;
        // Valid keys ahead of the bad one must not be applied either.
        std::string text = c.text;
        const auto result = overlay(r, text, "test.json");
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_FALSE(static_cast<bool>(result));
        // Only a fragment is matched, so wording around it can change without breaking the test.
        EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << c.text << " -> " << result.error;
        EXPECT_EQ(r, before) << c.text;
    }
}

TEST(Json, PartiallyAppliedFieldsAreRolledBackOnError) {
    Record r;
    const Record before = r;
    // version, player_nuts and cars are valid and come before name in the field list, so a reader
    // that writes straight into the target would already have changed them when name fails.
    const auto result = overlay(r, R"({"version":7,"player_nuts":10,"cars":[1,2],"name":false})");
    EXPECT_FALSE(result);
    EXPECT_EQ(r, before);
}

TEST(Json, DeepNestingIsRefusedWithoutCrashing) {
    // Input this deep would exhaust the stack of a parser that recurses without a limit. The call
    // has to return an error instead of crashing.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::vector<std::vector<int>> grid;
    EXPECT_FALSE(overlay(grid, deep));
    std::string nested;
    // Each level adds an object and an array, giving 10000 nested containers that are well formed
    // and match Tree. Depth is thus the sole reason to refuse them, which the error text confirms.
    for (int i = 0; i < 5000; ++i) nested += "{\"kids\":[";
    for (int i = 0; i < 5000; ++i) nested += "]}";
    Tree t;
    const auto result = overlay(t, nested);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("nested too deeply"), std::string::npos) << result.error;
    EXPECT_TRUE(t.kids.empty());
}

namespace {
// Gives the engine's own value types non-trivial defaults, so a partial overlay can show which
// components stayed.
struct Tuning {
    engine::Vector3 offset{0, 1.5f, -10};
    engine::Color tint = engine::Color::white();
    engine::Color32 badge{255, 128, 0};
    template <class V>
    void fields(V& v) {
        v("offset", offset);
        v("tint", tint);
        v("badge", badge);
    }
};
}  // namespace

TEST(Json, EngineValueTypesAreObjectsOfTheirComponents) {
    Tuning t;
    EXPECT_EQ(write(t), R"({"offset":{"x":0.0,"y":1.5,"z":-10.0},"tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
                        R"("badge":{"r":255,"g":128,"b":0,"a":255}})");
    // Only z and a are named, so the other components keep their values, just as members of a
    // nested record do.
    ASSERT_TRUE(overlay(t, R"({"offset":{"z":-12},"badge":{"a":7}})"));
    EXPECT_EQ(t.offset.y, 1.5f);
    EXPECT_EQ(t.offset.z, -12.0f);
    EXPECT_EQ(t.badge.a, 7);
    // A Color32 component stops at 255. 256 must fail instead of wrapping to 0, and r keeps its
    // old value.
    EXPECT_FALSE(overlay(t, R"({"badge":{"r":256}})"));
    EXPECT_EQ(t.badge.r, 255);
}
