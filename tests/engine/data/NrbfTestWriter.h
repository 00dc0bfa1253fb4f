/*
 * Builds binary object streams in memory from a small object model, so that tests need no captured
 * files. A test describes data as Node objects that hold V values and point to ClassDef
 * descriptions; LegacyFixture assembles such a graph for a whole save record. Writer walks the
 * graph and appends records to a Bytes buffer. Identity is the address of a Node: putting one
 * NodePtr in two places gives one object and a reference to it, while equal content in two nodes
 * gives two objects. Ids, library records and class metadata build up inside a Writer and are not
 * reset, so each stream needs a fresh one, which the free function write provides.
 */
#pragma once
// Test-only writer of binary object streams, laid out the way the platform's own serializer lays
// them out: header; a library record just before the first record that needs it; the first
// object of a class with its full metadata and later ones by metadata id; reference-type members
// written as references and the objects themselves after their parent, in the order they were
// met; value types (structs, boxed enumerations) inline; strings inline where first met and by
// reference afterwards; runs of nulls in arrays folded; message end.
//
// Bytes is the low-level builder for hand-made (and hostile) streams.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/data/NrbfValue.h"

namespace nrbftest {

using engine::nrbf::Primitive;
using Pt = engine::nrbf::PrimitiveType;

// The numbers are the record bytes on the wire, written by Bytes::rec, so they must not be
// renumbered. Writer does not emit MethodCall; it is there for streams built by hand.
enum class Rt : std::uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
};

// Tells the reader what to expect for a member or item. Only Primitive leads to bare value bytes;
// the other kinds put a record in the stream, even for null. These are wire numbers too.
enum class Bt : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The full name is the key under which Writer stores a library id, so classes and member types
// must spell it identically to share one library record.
inline const std::string kGameLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline const std::string kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// ---- raw bytes ---------------------------------------------------------------------------

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& rec(Rt r) { return u8(static_cast<std::uint8_t>(r)); }
    Bytes& bt(Bt t) { return u8(static_cast<std::uint8_t>(t)); }
    Bytes& pt(Pt t) { return u8(static_cast<std::uint8_t>(t)); }
    template <typename U>
    Bytes& le(U v) {
        // Shifts the lowest byte out first, so the result is little-endian whatever the host is: a
        // 32-bit 0x01020304 gives 04 03 02 01.
        for (std::size_t i = 0; i < sizeof(U); ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Going through the unsigned type keeps the two's complement bits, so -1 becomes FF FF FF FF.
    // Negative ids of value types rely on this.
    Bytes& i32(std::int32_t v) { return le(static_cast<std::uint32_t>(v)); }
    // A 7-bit-group length prefix as the platform writes it (low group first).
    Bytes& length(std::uint32_t n) {
        // The body runs at least once, so a length of 0 still writes one 00 byte. For 300 the low
        // seven bits are 2C, more follows, so AC goes out, then 02.
        do {
            std::uint8_t byte = n & 0x7F;
            n >>= 7;
            if (n) byte |= 0x80;
            b.push_back(byte);
        } while (n);
        return *this;
    }
    // The prefix counts bytes, not characters. In UTF-8 a name with accented letters therefore has
    // a prefix larger than its letter count.
    Bytes& str(std::string_view s) {
        length(static_cast<std::uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& raw(std::initializer_list<std::uint8_t> bytes) {
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& header(std::int32_t rootId = 1) { return rec(Rt::Header).i32(rootId).i32(-1).i32(1).i32(0); }
    Bytes& end() { return rec(Rt::MessageEnd); }
    Bytes& library(std::int32_t id, std::string_view name) { return rec(Rt::BinaryLibrary).i32(id).str(name); }
    Bytes& string(std::int32_t id, std::string_view s) { return rec(Rt::BinaryObjectString).i32(id).str(s); }
    // Only names the target by id. The target may come later in the stream, which is how Writer
    // puts objects after their parent.
    Bytes& ref(std::int32_t id) { return rec(Rt::MemberReference).i32(id); }

    // The bytes of one primitive value, untyped.
    Bytes& value(const Primitive& p) {
        // The alternative held by the value decides the width and form, not any declared type. A
        // caller who declares a member Int32 but stores a float gets float bytes, with no check
        // here.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Needs its own branch, because std::make_unsigned_t in the last branch does not
                // accept bool.
                if constexpr (std::is_same_v<T, bool>) {
                    u8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, float>) {
                    le(std::bit_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<T, double>) {
                    le(std::bit_cast<std::uint64_t>(v));
                } else if constexpr (std::is_same_v<T, char32_t>) {
                    // A character has no length prefix; the lead byte tells how many bytes follow.
                    // The integer branch below would write four bytes instead.
                    utf8(v);
                } else if constexpr (std::is_same_v<T, engine::nrbf::Decimal>) {
                    str(v.text);
                } else if constexpr (std::is_same_v<T, engine::nrbf::DateTime>) {
                    // Ticks fill the low 62 bits and the kind the top two, so kind 1 adds
                    // 0x4000000000000000. Ticks that need more than 62 bits would run into the
                    // kind.
                    le(static_cast<std::uint64_t>(v.ticks) | (static_cast<std::uint64_t>(v.kind) << 62));
                } else if constexpr (std::is_same_v<T, engine::nrbf::TimeSpan>) {
                    le(static_cast<std::uint64_t>(v.ticks));
                } else {
                    // Takes the remaining integer types at their own width: a 16-bit -2 becomes FE
                    // FF.
                    le(static_cast<std::make_unsigned_t<T>>(v));
                }
            },
            p);
        return *this;
    }
    // Picks one to four bytes by the size of the code point. U+8DDD is below 0x10000, so it takes
    // three: E8 B7 9D.
    Bytes& utf8(char32_t c) {
        if (c < 0x80) return u8(static_cast<std::uint8_t>(c));
        if (c < 0x800) return u8(static_cast<std::uint8_t>(0xC0 | (c >> 6))).u8(0x80 | (c & 0x3F));
        if (c < 0x10000)
            return u8(static_cast<std::uint8_t>(0xE0 | (c >> 12))).u8(0x80 | ((c >> 6) & 0x3F)).u8(0x80 | (c & 0x3F));
        return u8(static_cast<std::uint8_t>(0xF0 | (c >> 18)))
            .u8(0x80 | ((c >> 12) & 0x3F))
            .u8(0x80 | ((c >> 6) & 0x3F))
            .u8(0x80 | (c & 0x3F));
    }
};

// ---- object model ------------------------------------------------------------------------

// The declared type of a member or of array items.
struct MemberType {
    // Selects which of the other fields count. typeInfo ignores the rest, but signature still
    // includes the primitive and the type name.
    Bt bt = Bt::Object;
    Pt primitive = Pt::Int32;  // Primitive, PrimitiveArray
    std::string typeName;      // SystemClass, Class
    std::string library;       // Class: full library name
};
inline MemberType primitive(Pt t) { return {Bt::Primitive, t, {}, {}}; }
// Int32 is only filler for kinds without a primitive. Since signature includes it, the factories
// below use the same filler, so that equal types compare equal.
inline MemberType stringType() { return {Bt::String, Pt::Int32, {}, {}}; }
inline MemberType objectType() { return {Bt::Object, Pt::Int32, {}, {}}; }
inline MemberType systemClass(std::string name) { return {Bt::SystemClass, Pt::Int32, std::move(name), {}}; }
inline MemberType gameClass(std::string name, std::string library = kGameLibrary) {
    return {Bt::Class, Pt::Int32, std::move(name), std::move(library)};
}

// Describes a class by content. Writer compares classes through signature, so two separately made
// ClassDef objects with the same content share one metadata record.
struct ClassDef {
    std::string name;
    std::string library;  // empty: a system class
    // Makes Writer give the object a negative id and write it in place where first met, instead of
    // as a reference with the object queued for later.
    bool valueType = false;
    // The order here is the order on the wire, and Node::values must follow it index by index.
    std::vector<std::pair<std::string, MemberType>> members;
};
using ClassPtr = std::shared_ptr<const ClassDef>;

// Declared ahead because V holds a NodePtr while Node holds a vector of V.
struct Node;
using NodePtr = std::shared_ptr<Node>;

// A member or array item: null, a primitive, or a string, object or array node.
using V = std::variant<std::monostate, Primitive, NodePtr>;
// This is the only form of null the writer understands. An empty NodePtr inside a V would be
// dereferenced in writeValue, so absent strings and objects must come from here.
inline V null() { return std::monostate{}; }
inline V p(Primitive v) { return v; }
inline V i32(std::int32_t v) { return Primitive(v); }
inline V f32(float v) { return Primitive(v); }
inline V boolean(bool v) { return Primitive(v); }

// One struct serves all kinds, and kind says which fields are meaningful: text for strings, cls
// for objects, item for some arrays. An Object node must have a cls, since idOf and writeObject
// dereference it.
struct Node {
    enum class Kind { String, Object, SinglePrimitiveArray, SingleObjectArray, SingleStringArray, BinaryArray };
    Kind kind = Kind::String;
    std::string text;
    ClassPtr cls;
    MemberType item;        // BinaryArray items, or the primitive of a SinglePrimitiveArray
    std::vector<V> values;  // members in class order, or array items
};

inline NodePtr string(std::string s) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::String;
    n->text = std::move(s);
    return n;
}
// Makes a new node on each call, so calling it twice with one text gives two string records. To
// get a reference to an earlier string, build it once with string and reuse the NodePtr.
inline V str(std::string s) { return string(std::move(s)); }
// Needs at least one value per class member, checked only when written: Writer reads them with at,
// which throws if the list is short. Surplus values are ignored.
inline NodePtr object(ClassPtr cls, std::vector<V> values) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Object;
    n->cls = std::move(cls);
    n->values = std::move(values);
    return n;
}
// The item type matters for SinglePrimitiveArray and BinaryArray. The single object and string
// arrays write no item type.
inline NodePtr array(Node::Kind kind, MemberType item, std::vector<V> items) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->item = std::move(item);
    n->values = std::move(items);
    return n;
}

// ---- the writer --------------------------------------------------------------------------

class Writer {
public:
    // memberTypes false writes classes without member type information (primitives then go as
    // typed primitive records), as the serializer does when asked to write types only when needed.
    explicit Writer(bool memberTypes = true) : memberTypes_(memberTypes) {}

    // Works breadth first: writing a node queues the objects it refers to, and the loop runs until
    // no new ones turn up. The nodes are held as raw pointers, so the caller's root must keep the
    // graph alive for the whole call.
    std::vector<std::uint8_t> write(const NodePtr& root) {
        // Asking for the root's id first makes it 1, or -1 for a value type, before a library can
        // take that number.
        out_.header(idOf(root.get()));
        writeTop(root.get());
        while (!queue_.empty()) {
            const Node* n = queue_.front();
            queue_.pop_front();
            if (!written_.count(n)) writeTop(n);
        }
        out_.end();
        return out_.b;
    }

private:
    // Hands out an id when a node is first mentioned, which may be long before it is written. For
    // fullLegacyFixture the record gets 1, its library 2, the achievement map 3 and the quest
    // array 4.
    std::int32_t idOf(const Node* n) {
        auto it = ids_.find(n);
        if (it != ids_.end()) return it->second;
        std::int32_t id = ++counter_;
        if (n->kind == Node::Kind::Object && n->cls->valueType) id = -id;
        ids_[n] = id;
        return id;
    }
    // May write a library record as a side effect. It must therefore run before the first byte of
    // the record that needs the id, or the library would land in the middle of it.
    std::int32_t libraryId(const std::string& name) {
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        std::int32_t id = ++counter_;
        libraries_[name] = id;
        out_.library(id, name);
        return id;
    }
    // Must have run for each type later given to typeInfo, which looks the library up with at and
    // throws if it is missing.
    void needLibrary(const MemberType& t) {
        if (t.bt == Bt::Class) libraryId(t.library);
    }

    // Writes the node in full at the current position. writeValue also uses it for strings and
    // value types that belong inside their parent.
    void writeTop(const Node* n) {
        switch (n->kind) {
            case Node::Kind::String: writeString(n); break;
            case Node::Kind::Object: writeObject(n); break;
            default: writeArray(n); break;
        }
    }
    void writeString(const Node* n) {
        written_.insert(n);
        out_.string(idOf(n), n->text);
    }

    void typeInfo(const MemberType& t) {
        switch (t.bt) {
            case Bt::Primitive:
            case Bt::PrimitiveArray: out_.pt(t.primitive); break;
            case Bt::SystemClass: out_.str(t.typeName); break;
            case Bt::Class: out_.str(t.typeName).i32(libraries_.at(t.library)); break;
            // String, Object, ObjectArray and StringArray are fully described by their kind byte,
            // so nothing follows it.
            default: break;
        }
    }
    // The member list is part of the key. An empty dictionary lacks the KeyValuePairs member, so
    // it does not match a filled one of the same type name and gets its own metadata.
    static std::string signature(const ClassDef& c) {
        std::string s = c.name + "|" + c.library;
        for (const auto& [name, t] : c.members)
            s += "|" + name + ":" + std::to_string(static_cast<int>(t.bt)) + "/" +
                 std::to_string(static_cast<int>(t.primitive)) + t.typeName;
        return s;
    }

    void writeObject(const Node* n) {
        // Marked before the members are written, so a member that leads back to this node becomes
        // a reference instead of an endless recursion.
        written_.insert(n);
        const ClassDef& c = *n->cls;
        const std::int32_t id = idOf(n);
        const std::string sig = signature(c);
        auto known = metadata_.find(sig);
        if (known != metadata_.end()) {
            // The second id is that of the first object written with this class, and is negative
            // if that was a value type. Member values follow directly, without names or types.
            out_.rec(Rt::ClassWithId).i32(id).i32(known->second);
        } else {
            const bool system = c.library.empty();
            std::int32_t lib = system ? 0 : libraryId(c.library);
            // Library records have to go out before this class record starts. Without member types
            // no member's class is named, so none are needed.
            if (memberTypes_)
                for (const auto& m : c.members) needLibrary(m.second);
            if (memberTypes_)
                out_.rec(system ? Rt::SystemClassWithMembersAndTypes : Rt::ClassWithMembersAndTypes);
            else
                out_.rec(system ? Rt::SystemClassWithMembers : Rt::ClassWithMembers);
            out_.i32(id).str(c.name).i32(static_cast<std::int32_t>(c.members.size()));
            for (const auto& m : c.members) out_.str(m.first);
            if (memberTypes_) {
                // Kinds and details form two separate runs: first the kind bytes of all members,
                // then the extra data of those that have some.
                for (const auto& m : c.members) out_.bt(m.second.bt);
                for (const auto& m : c.members) typeInfo(m.second);
            }
            if (!system) out_.i32(lib);
            // Registered before the members go out, so an object of the same class nested inside
            // this one can already use the short form.
            metadata_[sig] = id;
        }
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            const V& v = n->values.at(i);
            // Bare bytes are readable only when the metadata has announced the primitive type. A
            // null in such a member makes std::get throw; otherwise writeValue adds the type to
            // each value.
            if (memberTypes_ && c.members[i].second.bt == Bt::Primitive)
                out_.value(std::get<Primitive>(v));
            else
                writeValue(v);
        }
    }

    void writeValue(const V& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            out_.rec(Rt::ObjectNull);
            return;
        }
        if (const Primitive* p = std::get_if<Primitive>(&v)) {
            out_.rec(Rt::MemberPrimitiveTyped).pt(engine::nrbf::primitiveTypeOf(*p)).value(*p);
            return;
        }
        const Node* n = std::get<NodePtr>(v).get();
        // Strings and value types are embedded at their first use. If the same node turns up again
        // it has been written, so it falls through to the reference below.
        const bool inline_ = (n->kind == Node::Kind::String || (n->kind == Node::Kind::Object && n->cls->valueType)) &&
                             !written_.count(n);
        if (inline_) {
            writeTop(n);
            return;
        }
        // Read before idOf, which would register the node and make this true. A node that already
        // had an id is either queued or written, and queueing it again is not needed.
        const bool scheduled = ids_.count(n) > 0;
        out_.ref(idOf(n));
        if (!scheduled && !written_.count(n)) queue_.push_back(n);
    }

    // Writes the shortest record for a run of nulls: nothing for 0, one byte for 1, two bytes for
    // 2 to 255 and five bytes from 256 on. It clears the caller's counter for the next run.
    void flushNulls(std::size_t& run) {
        if (run == 1)
            out_.rec(Rt::ObjectNull);
        else if (run > 1 && run < 256)
            out_.rec(Rt::ObjectNullMultiple256).u8(static_cast<std::uint8_t>(run));
        else if (run >= 256)
            out_.rec(Rt::ObjectNullMultiple).i32(static_cast<std::int32_t>(run));
        run = 0;
    }

    void writeArray(const Node* n) {
        written_.insert(n);
        const std::int32_t id = idOf(n);
        // Counts slots including nulls, so the folded runs and the items written must add up to
        // it.
        const auto length = static_cast<std::int32_t>(n->values.size());
        bool rawItems = false;
        switch (n->kind) {
            case Node::Kind::SinglePrimitiveArray:
                out_.rec(Rt::ArraySinglePrimitive).i32(id).i32(length).pt(n->item.primitive);
                rawItems = true;
                break;
            case Node::Kind::SingleObjectArray: out_.rec(Rt::ArraySingleObject).i32(id).i32(length); break;
            case Node::Kind::SingleStringArray: out_.rec(Rt::ArraySingleString).i32(id).i32(length); break;
            default:
                needLibrary(n->item);
                // The 0 and 1 describe a plain array with one dimension, so a single length
                // follows, then the item kind.
                out_.rec(Rt::BinaryArray).i32(id).u8(0).i32(1).i32(length).bt(n->item.bt);
                typeInfo(n->item);
                rawItems = n->item.bt == Bt::Primitive;
                break;
        }
        std::size_t nulls = 0;
        for (const V& v : n->values) {
            if (rawItems) {
                out_.value(std::get<Primitive>(v));
                continue;
            }
            if (std::holds_alternative<std::monostate>(v)) {
                ++nulls;
                continue;
            }
            // Pending nulls go out before the next item to keep slots in place: null, null, x,
            // null becomes a run of two, x, then a single null.
            flushNulls(nulls);
            writeValue(v);
        }
        // Nulls at the end have no later item to flush them. Without this the reader would run
        // short of slots.
        flushNulls(nulls);
    }

    bool memberTypes_;
    Bytes out_;
    // Shared by objects and libraries, so their ids do not collide.
    std::int32_t counter_ = 0;
    std::map<const Node*, std::int32_t> ids_;
    // Kept apart from ids_, because a node that has only been referred to has an id but no record
    // yet.
    std::set<const Node*> written_;
    std::map<std::string, std::int32_t> libraries_;
    std::map<std::string, std::int32_t> metadata_;
    std::deque<const Node*> queue_;
};

inline std::vector<std::uint8_t> write(const NodePtr& root, bool memberTypes = true) {
    return Writer(memberTypes).write(root);
}

// ---- the legacy save record --------------------------------------------------------------

inline const std::string kAchievementEnum = "AchievementManager+AchievementList";
// These strings are put together at start-up from constants defined above them, so the order of
// definitions matters. Each argument has its own brackets because its assembly name contains
// commas.
inline const std::string kIntArg = "[System.Int32, " + kCoreLibrary + "]";
inline const std::string kAchievementArg = "[" + kAchievementEnum + ", " + kGameLibrary + "]";
inline const std::string kStringArg = "[System.String, " + kCoreLibrary + "]";
inline const std::string kSingleArg = "[System.Single, " + kCoreLibrary + "]";
inline const std::string kAchievementMap = "System.Collections.Generic.Dictionary`2[" + kAchievementArg + "," + kIntArg + "]";
inline const std::string kAchievementPair = "System.Collections.Generic.KeyValuePair`2[" + kAchievementArg + "," + kIntArg + "]";
inline const std::string kValuesMap = "System.Collections.Generic.Dictionary`2[" + kStringArg + "," + kSingleArg + "]";
inline const std::string kValuesPair = "System.Collections.Generic.KeyValuePair`2[" + kStringArg + "," + kSingleArg + "]";
inline const std::string kStringComparer = "System.Collections.Generic.GenericEqualityComparer`1[" + kStringArg + "]";

// A dictionary as the platform serializes it: version, comparer, hash size and, unless empty,
// the array of key/value pairs.
inline NodePtr dictionary(const std::string& type, const std::string& pairType, const NodePtr& comparer,
                          const MemberType& keyType, const MemberType& valueType,
                          const std::vector<std::pair<V, V>>& entries) {
    // The hash size is the first entry that is not below the number of pairs: 3 pairs give 3 and 4
    // give 7. An empty map keeps 0.
    static const std::size_t kPrimes[] = {3, 7, 17, 37, 79, 163, 331, 673, 1361};
    std::size_t hashSize = 0;
    if (!entries.empty()) {
        hashSize = kPrimes[std::size(kPrimes) - 1];
        for (std::size_t prime : kPrimes)
            if (prime >= entries.size()) {
                hashSize = prime;
                break;
            }
    }
    auto cls = std::make_shared<ClassDef>();
    cls->name = type;
    cls->members = {{"Version", primitive(Pt::Int32)},
                    {"Comparer", systemClass(comparer->cls->name)},
                    {"HashSize", primitive(Pt::Int32)}};
    // The entry count doubles as the version. The order must match the member list above, and the
    // pair array is appended to both lists together.
    std::vector<V> values = {i32(static_cast<std::int32_t>(entries.size())), comparer,
                             i32(static_cast<std::int32_t>(hashSize))};
    if (!entries.empty()) {
        // One class serves all pairs, so the first carries the metadata and the rest refer to it.
        // As a value type, each pair sits directly in the array.
        auto pair = std::make_shared<ClassDef>();
        pair->name = pairType;
        pair->valueType = true;
        pair->members = {{"key", keyType}, {"value", valueType}};
        std::vector<V> items;
        for (const auto& [k, v] : entries) items.push_back(object(pair, {k, v}));
        cls->members.emplace_back("KeyValuePairs", systemClass(pairType + "[]"));
        // The member's declared type ends in [] while the array's item type does not: one names
        // the array, the other an element.
        values.push_back(array(Node::Kind::BinaryArray, systemClass(pairType), std::move(items)));
    }
    return object(cls, std::move(values));
}

// Has no members; the class name is all it carries. dictionary reads that name to declare its
// Comparer member.
inline NodePtr comparer(const std::string& type) {
    auto cls = std::make_shared<ClassDef>();
    cls->name = type;
    return object(cls, {});
}

using Achievements = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Counters = std::vector<std::pair<std::string, float>>;

// An absent savedValues is written as null, while an empty one is a real map with hash size 0 and
// no pairs.
struct LegacyQuest {
    std::optional<std::string> startTime;
    std::int32_t index = 0;
    bool isRandom = false;
    std::optional<Counters> savedValues;
};
using Quests = std::vector<std::optional<LegacyQuest>>;

// A legacy save record. Every member can be reordered or dropped through memberOrder.
struct LegacyFixture {
    std::optional<Achievements> achievements;
    std::int32_t nuts = 0;
    std::int32_t language = -1;
    float sfx = 1.0f;
    float music = 0.5f;
    std::int32_t distance = 0;
    std::int32_t turbo = -1;
    std::int32_t bulletTime = -1;
    std::int32_t startTurbo = -1;
    std::int32_t magnet = -1;
    bool tuli = false;
    bool wado = false;
    std::optional<Quests> quests;

    // Each name serves both as the lookup key in member and as the name in the stream. A name that
    // member does not know becomes an Int32 holding 0.
    std::vector<std::string> memberOrder = {"achievementAcquired", "player_nuts",     "languageSystem",
                                            "sfxVolumen",          "musicVolumen",    "record_distance",
                                            "turboLevel",          "bulletTimeLevel", "startTurboLevel",
                                            "magnetLevel",         "runningTuli",     "runningWado",
                                            "questProgress"};
    // Also the prefix of the nested quest class, so changing it renames both.
    std::string recordClass = "SGamePackageSave";
    std::string library = kGameLibrary;
    std::string enumComparer = "System.Collections.Generic.ObjectEqualityComparer`1";
    // When true, quests are written inside the array with negative ids. Otherwise the array holds
    // references and the quests follow it.
    bool questIsValueType = false;
    bool backingFields = false;  // members named as auto-property backing fields

    NodePtr build() const {
        auto record = std::make_shared<ClassDef>();
        record->name = recordClass;
        record->library = library;
        std::vector<V> values;
        for (const std::string& name : memberOrder) {
            auto [type, value] = member(name);
            // Only the written name changes, for instance to <player_nuts>k__BackingField; the
            // lookup above still uses the plain one.
            record->members.emplace_back(backingFields ? "<" + name + ">k__BackingField" : name, type);
            values.push_back(value);
        }
        return object(record, std::move(values));
    }
    std::vector<std::uint8_t> bytes(bool memberTypes = true) const { return write(build(), memberTypes); }

private:
    std::pair<MemberType, V> member(const std::string& name) const {
        if (name == "achievementAcquired") return {systemClass(kAchievementMap), achievementMap()};
        if (name == "player_nuts") return {primitive(Pt::Int32), i32(nuts)};
        if (name == "languageSystem") return {primitive(Pt::Int32), i32(language)};
        if (name == "sfxVolumen") return {primitive(Pt::Single), f32(sfx)};
        if (name == "musicVolumen") return {primitive(Pt::Single), f32(music)};
        if (name == "record_distance") return {primitive(Pt::Int32), i32(distance)};
        if (name == "turboLevel") return {primitive(Pt::Int32), i32(turbo)};
        if (name == "bulletTimeLevel") return {primitive(Pt::Int32), i32(bulletTime)};
        if (name == "startTurboLevel") return {primitive(Pt::Int32), i32(startTurbo)};
        if (name == "magnetLevel") return {primitive(Pt::Int32), i32(magnet)};
        if (name == "runningTuli") return {primitive(Pt::Boolean), boolean(tuli)};
        if (name == "runningWado") return {primitive(Pt::Boolean), boolean(wado)};
        if (name == "questProgress") return {gameClass(questClass() + "[]", library), questArray()};
        return {primitive(Pt::Int32), i32(0)};  // an extra member the reader must ignore
    }
    std::string questClass() const { return recordClass + "+QuestProgress"; }

    V achievementMap() const {
        if (!achievements) return null();
        auto enumClass = std::make_shared<ClassDef>();
        enumClass->name = kAchievementEnum;
        // Uses the constant rather than the fixture's library field, so a test that changes that
        // field moves the record and quests but not this enumeration.
        enumClass->library = kGameLibrary;
        enumClass->valueType = true;
        enumClass->members = {{"value__", primitive(Pt::Int32)}};
        std::vector<std::pair<V, V>> entries;
        // A boxed enumeration is written as a value-type object with one integer member, so each
        // key gets its own node and a negative id.
        for (auto [key, count] : *achievements) entries.emplace_back(object(enumClass, {i32(key)}), i32(count));
        return dictionary(kAchievementMap, kAchievementPair, comparer(enumComparer + "[" + kAchievementArg + "]"),
                          gameClass(kAchievementEnum), primitive(Pt::Int32), entries);
    }

    V questArray() const {
        if (!quests) return null();
        auto cls = std::make_shared<ClassDef>();
        cls->name = questClass();
        cls->library = library;
        cls->valueType = questIsValueType;
        cls->members = {{"startTime", stringType()},
                        {"index", primitive(Pt::Int32)},
                        {"isRandom", primitive(Pt::Boolean)},
                        {"savedValues", systemClass(kValuesMap)}};
        // The default comparer is one shared object, so every map after the first refers to it.
        NodePtr shared = comparer(kStringComparer);
        std::vector<V> slots;
        for (const auto& q : *quests) {
            // An empty slot stays in the list so that later quests keep their index.
            if (!q) {
                slots.push_back(null());
                continue;
            }
            V start = q->startTime ? str(*q->startTime) : null();
            V saved = null();
            if (q->savedValues) {
                std::vector<std::pair<V, V>> entries;
                for (const auto& [k, v] : *q->savedValues) entries.emplace_back(str(k), f32(v));
                saved = dictionary(kValuesMap, kValuesPair, shared, stringType(), primitive(Pt::Single), entries);
            }
            // The values follow the order of cls->members above; a change to one needs the same
            // change to the other.
            slots.push_back(object(cls, {start, i32(q->index), boolean(q->isRandom), saved}));
        }
        return array(Node::Kind::BinaryArray, gameClass(questClass(), library), std::move(slots));
    }
};

// Long enough that its length prefix takes two bytes.
inline const std::string kLongCounter = std::string(150, 'd') + " Größe 距离";

// A record with every legacy member set: three achievements, three quest slots with counters
// (non-ASCII names, a long one, an empty map).
inline LegacyFixture fullLegacyFixture() {
    LegacyFixture f;
    f.achievements = Achievements{{3, 1}, {0, 12}, {17, 2}};
    f.nuts = 12345;
    f.language = 4;
    f.sfx = 0.25f;
    f.music = 0.75f;
    f.distance = 8421;
    f.turbo = 2;
    f.bulletTime = 0;
    f.startTurbo = -1;
    f.magnet = 3;
    f.tuli = true;
    f.wado = false;
    // The second map reuses the class metadata of the first. The third is empty and so lacks the
    // pair member, which makes it write metadata of its own.
    f.quests = Quests{
        LegacyQuest{"12/31/2019 23:59:59", 5, false, Counters{{"distance", 300.0f}, {"Größe 距离", 1.5f}}},
        LegacyQuest{"1/2/2020 08:00:00", 41, false, Counters{{kLongCounter, 7.0f}}},
        LegacyQuest{"1/3/2020 10:30:00", 2, false, Counters{}},
    };
    return f;
}

}  // namespace nrbftest
