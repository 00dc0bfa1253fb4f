/*
 * Exercises parse() on its own, with a small allow list of Demo types in place of the save's
 * types. Streams that should be accepted are mostly node trees passed through write(); malformed
 * ones are put together record by record, as they break rules of the format. holderWith() supplies
 * a correct start up to one open member value, so a case gives just that value and what follows
 * it. expectError() demands a fragment of the message as well as a failure, so a stream refused
 * for some other reason does not count.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/NrbfReader.h"
#include "tests/engine/data/NrbfTestWriter.h"

using namespace engine::nrbf;
using namespace nrbftest;

namespace {

const std::string kLib = "Demo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

TypeAllowList demoTypes() {
    TypeAllowList t;
    // The streams name their library by the full text in kLib, while the entries here say just
    // "Demo". The accepting tests therefore depend on the two being matched despite the version,
    // culture and key token.
    t.classes = {{"Demo.Item", "Demo"}, {"Demo.Holder", "Demo"}, {"Demo.Point", "Demo"}};
    return t;
}

// valueType makes the writer treat objects of the class as values, which the nesting test uses to
// place them inside each other.
ClassPtr demoClass(std::string name, std::vector<std::pair<std::string, MemberType>> members, bool valueType = false) {
    auto c = std::make_shared<ClassDef>();
    c->name = std::move(name);
    c->library = kLib;
    c->valueType = valueType;
    c->members = std::move(members);
    return c;
}

// Passing no limits gives the defaults, so tests that expect success also show that the defaults
// are wide enough for them.
Result<Value> read(const std::vector<std::uint8_t>& bytes, const Limits& limits = {}) {
    return parse(bytes, demoTypes(), limits);
}

// A stream whose root (id 1) is a Demo.Holder with one Object-typed member "m" holding `value`.
Bytes holderWith(const std::function<void(Bytes&)>& value) {
    Bytes b;
    b.header().library(2, kLib);
    // Declaring the member as Object lets the value be a record of any kind. Ids 1 and 2 are taken
    // by the root and the library, so new records in the cases start at 3.
    b.rec(Rt::ClassWithMembersAndTypes).i32(1).str("Demo.Holder").i32(1).str("m").bt(Bt::Object).i32(2);
    // The callback has to write the end record too, unless the caller adds it afterwards or the
    // case is about a stream that stops early.
    value(b);
    return b;
}

// The ASSERT comes first because the error text is there to be read only when parsing failed.
void expectError(const std::vector<std::uint8_t>& bytes, const std::string& fragment, const Limits& limits = {}) {
    auto r = read(bytes, limits);
    ASSERT_FALSE(r) << "expected an error containing \"" << fragment << "\"";
    EXPECT_NE(r.error().find(fragment), std::string::npos) << r.error();
}

}  // namespace

TEST(NrbfReader, ReadsEveryPrimitiveTypeTypedAndUntyped) {
    // Several values show a wrong width or sign at once: 200 read as a signed byte would be -56,
    // and 65000 read as Int16 would be -536. The character takes three bytes in UTF-8, so reading
    // a single byte for it would upset the members that follow.
    const std::vector<std::pair<std::string, Primitive>> values = {
        {"bool", Primitive(true)},
        {"byte", Primitive(std::uint8_t{200})},
        {"sbyte", Primitive(std::int8_t{-100})},
        {"char", Primitive(char32_t{U'距'})},
        {"int16", Primitive(std::int16_t{-30000})},
        {"int32", Primitive(std::int32_t{-2000000000})},
        {"int64", Primitive(std::int64_t{-9000000000000000000})},
        {"uint16", Primitive(std::uint16_t{65000})},
        {"uint32", Primitive(std::uint32_t{4000000000u})},
        {"uint64", Primitive(std::uint64_t{18000000000000000000ull})},
        {"single", Primitive(0.1f)},
        {"double", Primitive(-1.5e300)},
        {"decimal", Primitive(Decimal{"-79228162514264337593543950335.5"})},
        {"datetime", Primitive(DateTime{637000000000000000, 2})},
        {"timespan", Primitive(TimeSpan{-36000000000})},
    };
    std::vector<std::pair<std::string, MemberType>> members;
    std::vector<V> items;
    for (const auto& [name, v] : values) {
        // Deriving the declared type from the value keeps the two lists in agreement when an entry
        // is added.
        members.emplace_back(name, primitive(primitiveTypeOf(v)));
        items.push_back(p(v));
    }
    auto root = object(demoClass("Demo.Item", members), items);
    // In the second round the class declares no types, so each primitive has to be recognised from
    // the type stored with its value. Both rounds must give the same result.
    for (bool typed : {true, false}) {
        auto r = read(write(root, typed));
        ASSERT_TRUE(r) << r.error();
        const Object* o = r.value().object();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->className, "Demo.Item");
        EXPECT_EQ(o->libraryName, kLib);
        ASSERT_EQ(o->members.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Comparing by position means the reader must keep members in the order of the stream.
            EXPECT_EQ(o->members[i].first, values[i].first);
            const Primitive* got = o->members[i].second.primitive();
            ASSERT_NE(got, nullptr) << values[i].first;
            EXPECT_EQ(*got, values[i].second) << values[i].first << (typed ? " typed" : " untyped");
        }
    }
}

TEST(NrbfReader, ReadsArraysAndRunsOfNulls) {
    auto item = demoClass("Demo.Item", {{"n", primitive(Pt::Int32)}});
    std::vector<V> objects;
    // Runs of 1, 3 and 300 nulls use the three kinds of null record.
    objects.push_back(object(item, {i32(7)}));
    objects.push_back(null());
    objects.push_back(str("x"));
    for (int i = 0; i < 3; ++i) objects.push_back(null());
    // A value between the nulls ends the run of 3, so that the 300 after it form a run of their
    // own.
    objects.push_back(p(std::int16_t{5}));
    // A count of 300 does not fit in one byte, so this run needs the record with the wider count.
    for (int i = 0; i < 300; ++i) objects.push_back(null());
    auto strings = array(Node::Kind::SingleStringArray, objectType(), {str("a"), null(), str("Größe")});
    auto ints = array(Node::Kind::SinglePrimitiveArray, primitive(Pt::Int32), {i32(1), i32(-2), i32(3)});
    // The element type is declared here, unlike in the object array, and the two nulls in the
    // middle check that runs are accepted in typed arrays as well.
    auto items = array(Node::Kind::BinaryArray, gameClass("Demo.Item", kLib),
                       {object(item, {i32(1)}), null(), null(), object(item, {i32(2)})});
    // Gives each of the four arrays a member declared with a matching type. The primitive type in
    // these braces matters for "ints"; the object and string arrays have no use for it.
    auto holder = object(demoClass("Demo.Holder", {{"objects", {Bt::ObjectArray, Pt::Int32, {}, {}}},
                                                   {"strings", {Bt::StringArray, Pt::Int32, {}, {}}},
                                                   {"ints", {Bt::PrimitiveArray, Pt::Int32, {}, {}}},
                                                   {"items", gameClass("Demo.Item[]", kLib)}}),
                         {array(Node::Kind::SingleObjectArray, objectType(), objects), strings, ints, items});
    auto bytes = write(holder);
    auto r = read(bytes);
    ASSERT_TRUE(r) << r.error();
    // The reference and the pointers taken from it below point into r, which must stay alive until
    // the end of the test.
    const Object& o = *r.value().object();

    const Array* a = o.member("objects")->array();
    ASSERT_NE(a, nullptr);
    // One item, one null, one string, three nulls, one Int16 and 300 nulls make 307. The index
    // checks below follow the same layout: 0, 1, 2, 3 to 5, 6, and 7 to 306.
    ASSERT_EQ(a->items.size(), 307u);
    EXPECT_EQ(*a->items[0].object()->member("n")->as<std::int32_t>(), 7);
    EXPECT_TRUE(a->items[1].isNull());
    EXPECT_EQ(*a->items[2].string(), "x");
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(a->items[i].isNull()) << i;
    EXPECT_EQ(*a->items[6].as<std::int16_t>(), 5);
    for (std::size_t i = 7; i < 307; ++i) EXPECT_TRUE(a->items[i].isNull()) << i;

    const Array* s = o.member("strings")->array();
    ASSERT_EQ(s->items.size(), 3u);
    EXPECT_EQ(*s->items[0].string(), "a");
    EXPECT_TRUE(s->items[1].isNull());
    EXPECT_EQ(*s->items[2].string(), "Größe");

    const Array* n = o.member("ints")->array();
    ASSERT_EQ(n->items.size(), 3u);
    EXPECT_EQ(*n->items[1].as<std::int32_t>(), -2);

    const Array* it = o.member("items")->array();
    ASSERT_EQ(it->items.size(), 4u);
    // Index 3 is right only if the run before it filled exactly indexes 1 and 2.
    EXPECT_EQ(*it->items[3].object()->member("n")->as<std::int32_t>(), 2);
    EXPECT_TRUE(it->items[2].isNull());
}

TEST(NrbfReader, SharedObjectsAndForwardReferencesResolveToOneNode) {
    // Both members refer to one item and one string; the writer puts the item after the holder.
    auto item = object(demoClass("Demo.Item", {{"n", primitive(Pt::Int32)}}), {i32(42)});
    // One string node is used for two members, so the second use must be resolved to the string
    // already defined.
    auto text = string("shared");
    auto holder = object(demoClass("Demo.Holder", {{"a", gameClass("Demo.Item", kLib)},
                                                   {"b", gameClass("Demo.Item", kLib)},
                                                   {"s", stringType()},
                                                   {"t", stringType()}}),
                         {item, item, text, text});
    auto bytes = write(holder);
    auto r = read(bytes);
    ASSERT_TRUE(r) << r.error();
    const Object& o = *r.value().object();
    ASSERT_NE(o.member("a")->object(), nullptr);
    // Compares addresses, not contents: two equal copies of the item would fail here. The string
    // check below works the same way.
    EXPECT_EQ(o.member("a")->object(), o.member("b")->object());
    EXPECT_EQ(*o.member("a")->object()->member("n")->as<std::int32_t>(), 42);
    EXPECT_EQ(o.member("s")->string(), o.member("t")->string());
    EXPECT_EQ(*o.member("t")->string(), "shared");

    // The root need not be the first record; the header names it.
    Bytes b;
    // Names object 5 as the root, although the record with id 3 comes first.
    b.header(5).library(2, kLib);
    // After the member's type come the library id 2 and then the value 9 for "n".
    b.rec(Rt::ClassWithMembersAndTypes).i32(3).str("Demo.Item").i32(1).str("n").bt(Bt::Primitive).pt(Pt::Int32).i32(2).i32(9);
    // This record form carries no member types, so its value is a reference record, pointing back
    // to object 3.
    b.rec(Rt::ClassWithMembers).i32(5).str("Demo.Holder").i32(1).str("m").i32(2).ref(3);
    b.end();
    auto second = read(b.b);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second.value().object()->member("m")->object()->member("n")->as<std::int32_t>(), 9);
}

TEST(NrbfReader, OffsetArraysWithZeroLowerBoundAreAccepted) {
    auto b = holderWith([](Bytes& b) {
        // In order: id 3, the array kind that carries lower bounds, rank 1, length 2, lower bound
        // 0. The bound is an extra field, so a reader that ignored it would take the type from the
        // wrong place.
        b.rec(Rt::BinaryArray).i32(3).u8(3).i32(1).i32(2).i32(0).bt(Bt::Primitive).pt(Pt::Int16);
        // Elements of a primitive array follow as bare two-byte numbers, without a record around
        // each.
        b.le(std::uint16_t{1}).le(std::uint16_t{2});
    });
    b.end();
    auto r = read(b.b);
    ASSERT_TRUE(r) << r.error();
    const Array* a = r.value().object()->member("m")->array();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 2u);
    EXPECT_EQ(*a->items[1].as<std::int16_t>(), 2);
}

// Each case breaks one rule, and some leave out the end record because the error has to come up
// before the reader gets that far. Claimed sizes must be checked against the bytes left:
// 0x7FFFFFFF Int64 elements would need about 16 GiB, while a few bytes follow.
TEST(NrbfReader, RefusesMalformedStreams) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> value;  // the root's member value and whatever follows
        const char* fragment;
    };
    // Length prefixes hold seven bits per byte, lowest first. FF FF FF FF 0F therefore gives
    // 2^32-1, which is over the maximum, and 81 80 80 80 80 00 still continues after the fifth
    // byte. Among the bad texts, C0 AF spells "/" in two bytes where one is enough, ED A0 80 is
    // the surrogate U+D800, and E8 starts a three-byte character that never comes.
    const Case cases[] = {
        {"reference to an unknown id", [](Bytes& b) { b.ref(77).end(); }, "undefined object 77"},
        {"reference cycle",
         [](Bytes& b) {
             // The root points to array 3, array 3 holds array 4, and array 4 holds array 3 again.
             b.ref(3);
             // Object 4 is not defined at this point, which is allowed, so the loop shows itself
             // only once the next record has been read.
             b.rec(Rt::ArraySingleObject).i32(3).i32(1).ref(4);
             b.rec(Rt::ArraySingleObject).i32(4).i32(1).ref(3).end();
         },
         "cycle"},
        {"the root refers to itself", [](Bytes& b) { b.ref(1).end(); }, "cycle"},
        {"duplicate id", [](Bytes& b) { b.string(1, "again").end(); }, "defined twice"},
        {"id zero", [](Bytes& b) { b.string(0, "zero").end(); }, "id 0"},
        {"duplicate library", [](Bytes& b) { b.library(2, "Other").rec(Rt::ObjectNull).end(); }, "library 2 defined twice"},
        {"undefined metadata", [](Bytes& b) { b.rec(Rt::ClassWithId).i32(3).i32(99).end(); }, "metadata 99"},
        {"undefined library",
         [](Bytes& b) { b.rec(Rt::ClassWithMembers).i32(3).str("Demo.Item").i32(0).i32(9).end(); }, "library 9"},
        {"rectangular array",
         [](Bytes& b) { b.rec(Rt::BinaryArray).i32(3).u8(2).i32(2).i32(1).i32(1).bt(Bt::Object).rec(Rt::ObjectNull).end(); },
         "rectangular"},
        {"rank 2", [](Bytes& b) { b.rec(Rt::BinaryArray).i32(3).u8(0).i32(2).i32(1).i32(1).bt(Bt::Object); }, "rank 2"},
        {"lower bound 1",
         [](Bytes& b) { b.rec(Rt::BinaryArray).i32(3).u8(3).i32(1).i32(1).i32(1).bt(Bt::Object).rec(Rt::ObjectNull).end(); },
         "lower bound"},
        {"six-byte length prefix", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).raw({0x81, 0x80, 0x80, 0x80, 0x80, 0x00}); },
         "length prefix"},
        {"length above 2^31-1", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}); },
         "length prefix"},
        {"length beyond the end", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).length(100000).raw({'a', 'b'}); },
         "exceeds"},
        {"overlong UTF-8", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).length(2).raw({0xC0, 0xAF}).end(); }, "UTF-8"},
        {"UTF-8 surrogate", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).length(3).raw({0xED, 0xA0, 0x80}).end(); },
         "UTF-8"},
        {"cut UTF-8", [](Bytes& b) { b.rec(Rt::BinaryObjectString).i32(3).length(2).raw({'a', 0xE8}).end(); }, "UTF-8"},
        {"invalid char", [](Bytes& b) { b.rec(Rt::MemberPrimitiveTyped).pt(Pt::Char).u8(0xFF).end(); }, "character"},
        {"invalid decimal",
         [](Bytes& b) { b.rec(Rt::MemberPrimitiveTyped).pt(Pt::Decimal).str("1e5").end(); }, "decimal"},
        {"primitive type 4", [](Bytes& b) { b.rec(Rt::MemberPrimitiveTyped).u8(4).u8(0).end(); }, "primitive type 4"},
        {"primitive type String", [](Bytes& b) { b.rec(Rt::MemberPrimitiveTyped).u8(18).str("s").end(); }, "primitive type 18"},
        {"huge primitive array",
         [](Bytes& b) { b.rec(Rt::ArraySinglePrimitive).i32(3).i32(0x7FFFFFFF).pt(Pt::Int64).i32(0).end(); }, "bytes left"},
        {"negative array length", [](Bytes& b) { b.rec(Rt::ArraySingleObject).i32(3).i32(-1).end(); }, "negative"},
        {"null run overruns its array",
         [](Bytes& b) { b.rec(Rt::ArraySingleObject).i32(3).i32(2).rec(Rt::ObjectNullMultiple256).u8(3).end(); }, "overruns"},
        {"empty null run",
         [](Bytes& b) { b.rec(Rt::ArraySingleObject).i32(3).i32(2).rec(Rt::ObjectNullMultiple).i32(0).end(); }, "run of 0"},
        {"null run as a member", [](Bytes& b) { b.rec(Rt::ObjectNullMultiple256).u8(2).end(); }, "outside an array"},
        {"huge member count",
         [](Bytes& b) { b.rec(Rt::ClassWithMembers).i32(3).str("Demo.Item").i32(0x7FFFFFFF).end(); }, "member count"},
        {"member named twice",
         [](Bytes& b) { b.rec(Rt::ClassWithMembers).i32(3).str("Demo.Item").i32(2).str("x").str("x").i32(2); }, "twice"},
        {"invalid member type",
         [](Bytes& b) { b.rec(Rt::ClassWithMembersAndTypes).i32(3).str("Demo.Item").i32(1).str("x").u8(8).i32(2); },
         "member type 8"},
        {"header where a value belongs", [](Bytes& b) { b.rec(Rt::Header).end(); }, "record type 0"},
        {"remoting call", [](Bytes& b) { b.rec(Rt::ObjectNull).rec(Rt::MethodCall).end(); }, "remoting"},
        {"no message end", [](Bytes& b) { b.rec(Rt::ObjectNull); }, "ends early"},
        {"foreign type in an item", [](Bytes& b) { b.rec(Rt::SystemClassWithMembers).i32(3).str("System.IO.File").i32(0).end(); },
         "System.IO.File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run with the default limits, so the size errors come from the stream itself
        // and not from a lowered limit.
        expectError(holderWith(c.value).b, c.fragment);
    }
}

TEST(NrbfReader, RefusesBadHeaders) {
    Bytes noHeader;
    noHeader.string(1, "x").end();
    expectError(noHeader.b, "header");
    Bytes version;
    // Apart from the major version 2 the header is in order, with root id 1 defined by the string
    // after it.
    version.rec(Rt::Header).i32(1).i32(-1).i32(2).i32(0).string(1, "x").end();
    expectError(version.b, "version 2.0");
    Bytes missingRoot;
    // The header is valid in itself; the fault shows only after reading, when no record has
    // defined id 8.
    missingRoot.header(8).string(1, "x").end();
    expectError(missingRoot.b, "undefined object 8");
    expectError({}, "ends early");
}

TEST(NrbfReader, EnforcesLimits) {
    // Nesting: value-type members inline in each other, deeper than the limit.
    auto point = demoClass("Demo.Point", {{"next", gameClass("Demo.Point", kLib)}}, true);
    // The innermost point holds null, which ends a type that otherwise contains itself.
    NodePtr inner = object(point, {null()});
    // Makes 81 points, each written inside the one before it. The limit is not set here, so the
    // test relies on the default being lower than that.
    for (int i = 0; i < 80; ++i) inner = object(point, {inner});
    auto deep = object(demoClass("Demo.Holder", {{"m", gameClass("Demo.Point", kLib)}}), {inner});
    expectError(write(deep), "nested deeper");

    // A chain of references is as deep as its nesting even though each record is flat.
    auto item = demoClass("Demo.Item", {{"next", gameClass("Demo.Item", kLib)}});
    NodePtr chain = object(item, {null()});
    // The same depth with an ordinary class: the items are separate records joined by references,
    // so the depth has to be measured when references are resolved and not just while records are
    // read.
    for (int i = 0; i < 80; ++i) chain = object(item, {chain});
    expectError(write(chain), "references nested deeper");

    // A few bytes claiming millions of nulls are stopped by the value budget.
    Limits small;
    small.maxValues = 1000;
    expectError(holderWith([](Bytes& b) {
                    // The array length and the null count agree at 5,000,000, so nothing but the
                    // budget of 1000 values can refuse this stream. The count must be checked
                    // before the array is filled.
                    b.rec(Rt::ArraySingleObject).i32(3).i32(5000000).rec(Rt::ObjectNullMultiple).i32(5000000).end();
                }).b,
                "values", small);

    Limits objects;
    objects.maxObjects = 10;
    std::vector<V> many;
    // Twenty separate strings are twenty objects, already twice the limit of 10 before the array
    // and the holder are counted.
    for (int i = 0; i < 20; ++i) many.push_back(str(fmt::format("s{}", i)));  // "s" + to_string trips a false -Wrestrict in GCC 12 at -O3
    auto holder = object(demoClass("Demo.Holder", {{"m", objectType()}}),
                         {array(Node::Kind::SingleObjectArray, objectType(), many)});
    expectError(write(holder), "objects", objects);
    // The same tree passes with the default limits, so the refusal above is due to maxObjects
    // alone.
    EXPECT_TRUE(read(write(holder))) << "within the default limits";

    Limits tiny;
    // The header record alone takes 17 bytes, so any complete stream is over this limit.
    tiny.maxInputBytes = 16;
    expectError(write(holder), "exceeds the limit", tiny);
}
