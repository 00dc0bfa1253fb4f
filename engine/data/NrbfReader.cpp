/*
 * Turns a .NET binary serialization stream into a tree of values in two passes. The first pass
 * walks the records in stream order and stores strings, objects and arrays as flat raw nodes,
 * whose slots hold a null, a primitive or the id of another node. The second pass starts at the
 * root id from the header and follows those ids recursively. Because ids are resolved after the
 * end record has been read, a reference may point forward. Type names go through the caller's
 * allow list while records are read, and budgets for values, objects and depth are charged along
 * the way. The first failure is kept as the error text, and a false return carries it up to the
 * caller.
 */
#include "engine/data/NrbfReader.h"

#include <bit>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine::nrbf {

const char* primitiveTypeName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; a
    // value outside the enum ends up here.
    return "invalid";
}

PrimitiveType primitiveTypeOf(const Primitive& p) {
    // Same order as the alternatives of Primitive.
    static constexpr PrimitiveType kTypes[] = {
        PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,    PrimitiveType::Char,
        PrimitiveType::Int16,   PrimitiveType::Int32,  PrimitiveType::Int64,    PrimitiveType::UInt16,
        PrimitiveType::UInt32,  PrimitiveType::UInt64, PrimitiveType::Single,   PrimitiveType::Double,
        PrimitiveType::Decimal, PrimitiveType::DateTime, PrimitiveType::TimeSpan,
    };
    // Catches a missing or surplus table entry, but not two entries in the wrong order, so a
    // change to the variant's alternatives has to be mirrored by hand.
    static_assert(std::size(kTypes) == std::variant_size_v<Primitive>);
    return kTypes[p.index()];
}

// Linear search that returns a pointer into members, so it is valid only while the object lives
// and its members stay unchanged. Gives nullptr when no member has the name.
const Value* Object::member(std::string_view name) const {
    for (const auto& [n, v] : members)
        if (n == name) return &v;
    return nullptr;
}

namespace {

// The numbers are the record codes of the stream. Raw bytes are cast to this type unchecked, which
// the fixed underlying type permits, so switches over it need a default for unknown codes.
enum class Record : std::uint8_t {
    SerializedStreamHeader = 0,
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
    MethodReturn = 22,
};

// readBinaryType accepts codes up to PrimitiveArray, so that enumerator has to stay the highest
// one.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Jagged is read just like Single, since inner arrays arrive as records of their own. The offset
// forms add a lower bound after the length.
enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Object;
    // Also filled for PrimitiveArray members, but readClass ignores it there because the array
    // record states its own item type.
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive members
};

// Shared by pointer between the objects of a class: a ClassWithId record names an earlier object's
// id and takes over its metadata without repeating it.
struct ClassMeta {
    std::string className;    // bound
    std::string libraryName;  // bound; empty for system classes
    // When false, each member is preceded by a record code and goes through readValue, primitives
    // included.
    bool typed = false;       // members carry type information
    std::vector<MemberInfo> members;
};

// A member or array item before references are resolved. Nested records are stored by id, like
// references, because a later record may refer to them too.
struct Slot {
    enum class Kind : std::uint8_t { Null, Primitive, Ref };
    // Decides which field below counts: ref for Ref, primitive for Primitive, neither for Null. A
    // default slot is therefore a null, which readArray uses to fill runs.
    Kind kind = Kind::Null;
    std::int32_t ref = 0;
    Primitive primitive;
};

// Strings use text, objects use meta and slots, arrays use slots alone. An object's slots run
// parallel to meta->members, and build pairs them by position.
struct RawNode {
    enum class Kind : std::uint8_t { String, Object, Array };
    Kind kind = Kind::String;
    std::int32_t id = 0;
    std::string text;
    std::shared_ptr<const ClassMeta> meta;
    std::vector<Slot> slots;
};

bool isPrimitiveCode(std::uint8_t code) {
    // The accepted range has a hole at 4. Checking this before the cast in readPrimitiveType keeps
    // unnamed values out of the enum.
    return code >= 1 && code <= 16 && code != 4;
}

// Fewest bytes one value of the type occupies, to weigh a count against the input left.
std::size_t minimumSize(PrimitiveType t) {
    // readArray divides by the result, so no case may return 0.
    switch (t) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        case PrimitiveType::Decimal: return 2;  // length byte and at least one digit
        // Covers Boolean, Byte, SByte and Char. A Char takes one to four bytes as UTF-8, so one is
        // its lower bound.
        default: return 1;
    }
}

// Decodes one strictly valid UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF).
// Returns its length, 0 when invalid or cut short.
std::size_t decodeUtf8(const std::uint8_t* p, std::size_t n, char32_t& out) {
    if (n == 0) return 0;
    std::uint8_t b0 = p[0];
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    // Smallest code point that needs this many bytes; anything below it was written in an overlong
    // form.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF) and by 0xF8 and above, neither of
        // which can start a sequence.
        return 0;
    }
    // Has to come before the loop, which would otherwise read past the n bytes given.
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and then
        // 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 gives 0, below 0x80, and is refused as overlong. ED A0 80 gives 0xD800, a surrogate,
    // and F4 90 80 80 gives 0x110000, above the Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

bool validUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        char32_t cp;
        // Passing n - i keeps a sequence from borrowing bytes after the end of the string. An
        // empty string skips the loop and is valid.
        std::size_t len = decodeUtf8(p + i, n - i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Accepts an optional minus, digits and at most one point, with at least one digit somewhere:
// "-12.5", ".5" and "5." pass, while "", "-", ".", "+1", "1e3" and "1.2.3" fail.
bool validDecimalText(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Good for one run, since position, budgets, nodes and error text accumulate and are not reset. It
// keeps a pointer to the input and a reference to the allow list, so both must outlive it.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const TypeAllowList& types, const Limits& limits)
        : data_(bytes.data()), size_(bytes.size()), types_(types), limits_(limits) {}

    Result<Value> run() {
        if (size_ > limits_.maxInputBytes)
            return Result<Value>::failure("stream of " + std::to_string(size_) + " bytes exceeds the limit of " +
                                          std::to_string(limits_.maxInputBytes));
        std::int32_t rootId = 0;
        // Reading has to finish before build starts: build sizes its tables by the final node
        // count and needs every id to be registered.
        if (!readHeader(rootId) || !readTopLevel()) return Result<Value>::failure(error_);
        Value root;
        // The root counts as depth 1, the same base readTopLevel uses for nesting.
        if (!build(rootId, 1, root)) return Result<Value>::failure(error_);
        return Result<Value>::success(std::move(root));
    }

private:
    // ---- errors and raw input -------------------------------------------------------------

    bool fail(const std::string& msg) {
        // Keeps the first message, so a later failure cannot hide the cause. The position is how
        // far reading has got, so for a bad code byte it is the offset just after that byte. The
        // false result lets callers write return fail(...).
        if (error_.empty()) error_ = "at byte " + std::to_string(pos_) + ": " + msg;
        return false;
    }
    // Used in the second pass, when the whole stream has been read and a byte position would say
    // nothing about the faulty reference.
    bool failResolve(const std::string& msg) {
        if (error_.empty()) error_ = msg;
        return false;
    }
    // Does not wrap, because pos_ is advanced only after a check against the bytes left and so
    // stays at or below size_.
    std::size_t remaining() const { return size_ - pos_; }
    bool need(std::size_t n) {
        // Compares with the bytes left instead of adding n to pos_, a sum that could overflow for
        // a large n.
        if (n > remaining()) return fail("stream ends early (" + std::to_string(n) + " bytes needed, " +
                                         std::to_string(remaining()) + " left)");
        return true;
    }
    template <typename U>
    bool readUnsigned(U& out) {
        if (!need(sizeof(U))) return false;
        U v = 0;
        // Builds the value low byte first, whatever the byte order of the host: 2C 01 gives 0x2C |
        // 0x01 << 8 = 300. The inner cast widens the byte before the shift; as a plain int it
        // could not be shifted by up to 56 bits.
        for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(data_[pos_ + i]) << (8 * i)));
        pos_ += sizeof(U);
        out = v;
        return true;
    }
    bool readU8(std::uint8_t& out) { return readUnsigned(out); }
    bool readI32(std::int32_t& out) {
        std::uint32_t u;
        if (!readUnsigned(u)) return false;
        // Reinterprets the bits as two's complement, so FF FF FF FF becomes -1.
        out = static_cast<std::int32_t>(u);
        return true;
    }
    bool readCount(std::int32_t& out, const char* what) {
        if (!readI32(out)) return false;
        // Callers convert the count to std::size_t, where a negative number would turn into a huge
        // one.
        if (out < 0) return fail(std::string("negative ") + what + " " + std::to_string(out));
        return true;
    }

    // Length as 7-bit groups, low group first, at most 5 bytes, value at most 2^31 - 1.
    bool readString(std::string& out) {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b;
            if (!readU8(b)) return false;
            // The fifth byte supplies bits 28 to 30, so its largest value is 7. The test also
            // refuses a set continuation bit there, which guarantees that the loop ends.
            if (i == 4 && b > 0x07) return fail("string length prefix is too long or too large");
            // For AC 02 the first byte gives 0x2C = 44 and the second 2 << 7 = 256, a length of
            // 300.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Must precede the UTF-8 check and the copy, both of which read length bytes from the
        // input.
        if (length > remaining())
            return fail("string length " + std::to_string(length) + " exceeds the " + std::to_string(remaining()) +
                        " bytes left");
        if (!validUtf8(data_ + pos_, length)) return fail("string is not valid UTF-8");
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }

    bool readPrimitiveType(PrimitiveType& out) {
        std::uint8_t code;
        if (!readU8(code)) return false;
        if (!isPrimitiveCode(code)) return fail("invalid primitive type " + std::to_string(code));
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    bool readPrimitive(PrimitiveType t, Primitive& out) {
        switch (t) {
            case PrimitiveType::Boolean: {
                std::uint8_t v;
                if (!readU8(v)) return false;
                // Any nonzero byte counts as true.
                out = v != 0;
                return true;
            }
            case PrimitiveType::Byte: return readAs<std::uint8_t, std::uint8_t>(out);
            case PrimitiveType::SByte: return readAs<std::uint8_t, std::int8_t>(out);
            case PrimitiveType::Int16: return readAs<std::uint16_t, std::int16_t>(out);
            case PrimitiveType::UInt16: return readAs<std::uint16_t, std::uint16_t>(out);
            case PrimitiveType::Int32: return readAs<std::uint32_t, std::int32_t>(out);
            case PrimitiveType::UInt32: return readAs<std::uint32_t, std::uint32_t>(out);
            case PrimitiveType::Int64: return readAs<std::uint64_t, std::int64_t>(out);
            case PrimitiveType::UInt64: return readAs<std::uint64_t, std::uint64_t>(out);
            case PrimitiveType::Single: {
                std::uint32_t bits;
                if (!readUnsigned(bits)) return false;
                out = std::bit_cast<float>(bits);
                return true;
            }
            case PrimitiveType::Double: {
                std::uint64_t bits;
                if (!readUnsigned(bits)) return false;
                out = std::bit_cast<double>(bits);
                return true;
            }
            case PrimitiveType::TimeSpan: {
                std::uint64_t bits;
                if (!readUnsigned(bits)) return false;
                out = TimeSpan{static_cast<std::int64_t>(bits)};
                return true;
            }
            case PrimitiveType::DateTime: {
                std::uint64_t bits;
                if (!readUnsigned(bits)) return false;
                // The low 62 bits go into the first field and the top two bits into the second:
                // 0x8000000000000005 splits into 5 and 2.
                out = DateTime{static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFull), static_cast<std::uint8_t>(bits >> 62)};
                return true;
            }
            case PrimitiveType::Char: {
                char32_t cp;
                // A character has no fixed width in the stream, so the decoder itself determines
                // how far to advance; cut-short input comes back as length 0.
                std::size_t len = decodeUtf8(data_ + pos_, remaining(), cp);
                if (len == 0) return fail("invalid UTF-8 character");
                pos_ += len;
                out = cp;
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string text;
                // Decimals travel as length-prefixed text and are kept as text, so no digits are
                // lost to a binary conversion.
                if (!readString(text)) return false;
                if (!validDecimalText(text)) return fail("invalid decimal \"" + text + "\"");
                out = Decimal{std::move(text)};
                return true;
            }
        }
        return fail("invalid primitive type");
    }
    // Reads the raw bits as unsigned U, then casts to T so that the assignment selects the variant
    // alternative of exactly that type. primitiveTypeOf derives the type from that choice.
    template <typename U, typename T>
    bool readAs(Primitive& out) {
        U u;
        if (!readUnsigned(u)) return false;
        out = static_cast<T>(u);
        return true;
    }

    // ---- budgets and ids ------------------------------------------------------------------

    bool takeValues(std::size_t n) {
        // usedValues_ stays at or below the limit, so the subtraction cannot wrap, whereas
        // usedValues_ + n could. Callers charge the budget before they allocate the slots.
        if (n > limits_.maxValues - usedValues_)
            return fail("more than " + std::to_string(limits_.maxValues) + " values");
        usedValues_ += n;
        return true;
    }
    // Charged for nodes and for library records alike, so a stream made up of libraries is bounded
    // too.
    bool takeObject() {
        if (usedObjects_ >= limits_.maxObjects) return fail("more than " + std::to_string(limits_.maxObjects) + " objects");
        ++usedObjects_;
        return true;
    }
    bool checkDepth(int depth) {
        // Reading nested records recurses through readValue, readReferenceable and readClass or
        // readArray, so this limit also bounds the use of the call stack.
        if (depth > limits_.maxDepth) return fail("records nested deeper than " + std::to_string(limits_.maxDepth));
        return true;
    }
    // Registers a node before its contents are read, for objects and arrays, so a nested record
    // that reuses the id is caught. Hands out an index instead of a reference because nested
    // records append to nodes_ and may move its elements.
    bool addNode(std::int32_t id, RawNode::Kind kind, std::size_t& index) {
        if (id == 0) return fail("object id 0 is invalid");
        if (!takeObject()) return false;
        if (!index_.emplace(id, nodes_.size()).second) return fail("object id " + std::to_string(id) + " defined twice");
        index = nodes_.size();
        RawNode& n = nodes_.emplace_back();
        n.kind = kind;
        n.id = id;
        return true;
    }
    bool library(std::int32_t id, const std::string*& name) {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return fail("library " + std::to_string(id) + " is not defined");
        // The pointer stays valid while more libraries are added: unordered_map does not move its
        // elements on a rehash, and entries are not erased.
        name = &it->second;
        return true;
    }
    // A type named by the stream; system types pass no library.
    bool bindType(const std::string& typeName, const std::string* libraryName, std::string& bound) {
        // The allow list decides whether the type is accepted and under which name. Its error text
        // becomes the reader's error, with the byte position added.
        auto r = types_.bind(typeName, libraryName ? *libraryName : std::string());
        if (!r) return fail(r.error());
        bound = std::move(r).value();
        return true;
    }

    // ---- records --------------------------------------------------------------------------

    bool readHeader(std::int32_t& rootId) {
        std::uint8_t type;
        if (!readU8(type)) return false;
        if (type != static_cast<std::uint8_t>(Record::SerializedStreamHeader))
            return fail("stream does not start with a header record");
        // headerId is read only to step over its four bytes; the root id and the version are what
        // matter here.
        std::int32_t headerId, major, minor;
        if (!readI32(rootId) || !readI32(headerId) || !readI32(major) || !readI32(minor)) return false;
        if (major != 1 || minor != 0)
            return fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
        return true;
    }

    bool readTopLevel() {
        while (true) {
            std::uint8_t code;
            // Input that runs out before a MessageEnd record fails here, so a truncated stream is
            // not accepted.
            if (!readU8(code)) return false;
            auto type = static_cast<Record>(code);
            switch (type) {
                case Record::MessageEnd: return true;  // anything after it is not part of the stream
                case Record::BinaryLibrary:
                    if (!readLibrary()) return false;
                    break;
                case Record::ClassWithId:
                case Record::SystemClassWithMembers:
                case Record::ClassWithMembers:
                case Record::SystemClassWithMembersAndTypes:
                case Record::ClassWithMembersAndTypes:
                case Record::BinaryObjectString:
                case Record::BinaryArray:
                case Record::ArraySinglePrimitive:
                case Record::ArraySingleObject:
                case Record::ArraySingleString: {
                    std::int32_t id;
                    // The id is dropped because the node can already be found through index_.
                    if (!readReferenceable(type, 1, id)) return false;
                    break;
                }
                case Record::MethodCall:
                case Record::MethodReturn: return fail("remoting call records are not supported");
                // Nulls, references and typed primitives end up here as well, since they mean
                // something only in the place of a value.
                default: return fail("unexpected record type " + std::to_string(code));
            }
        }
    }

    // Libraries have an id space of their own, so a library and an object may share a number.
    bool readLibrary() {
        std::int32_t id;
        std::string name;
        if (!readI32(id) || !readString(name)) return false;
        if (!takeObject()) return false;
        if (!libraries_.emplace(id, std::move(name)).second)
            return fail("library " + std::to_string(id) + " defined twice");
        return true;
    }

    bool readReferenceable(Record type, int depth, std::int32_t& id) {
        // Both the top level and nested values pass through here, so this single check covers
        // every string, object and array record.
        if (!checkDepth(depth)) return false;
        switch (type) {
            case Record::BinaryObjectString: {
                std::string text;
                std::size_t index;
                // The node is added after the text has been read; a string has no nested records
                // that could clash with its id.
                if (!readI32(id) || !readString(text) || !addNode(id, RawNode::Kind::String, index)) return false;
                nodes_[index].text = std::move(text);
                return true;
            }
            case Record::BinaryArray:
            case Record::ArraySinglePrimitive:
            case Record::ArraySingleObject:
            case Record::ArraySingleString: return readArray(type, depth, id);
            default: return readClass(type, depth, id);
        }
    }

    // One value where the stream puts a record: a member without primitive type, an array item.
    // nullRun receives the count of a multiple-null record; outside arrays it is nullptr.
    bool readValue(int depth, Slot& out, std::size_t* nullRun) {
        // Loops only to skip past library records; every other record either yields the value or
        // fails.
        while (true) {
            std::uint8_t code;
            if (!readU8(code)) return false;
            auto type = static_cast<Record>(code);
            switch (type) {
                case Record::BinaryLibrary:
                    if (!readLibrary()) return false;
                    continue;  // a library may precede the value that first uses it
                case Record::ObjectNull: out.kind = Slot::Kind::Null; return true;
                case Record::ObjectNullMultiple256:
                case Record::ObjectNullMultiple: {
                    if (!nullRun) return fail("run of nulls outside an array");
                    std::int32_t count;
                    if (type == Record::ObjectNullMultiple256) {
                        std::uint8_t c;
                        if (!readU8(c)) return false;
                        count = c;
                    } else if (!readI32(count)) {
                        return false;
                    }
                    // A count of 0 must not get through: readArray takes a run of 0 to mean that a
                    // single value was read and would add an item for it.
                    if (count <= 0) return fail("run of " + std::to_string(count) + " nulls");
                    *nullRun = static_cast<std::size_t>(count);
                    out.kind = Slot::Kind::Null;
                    return true;
                }
                case Record::MemberPrimitiveTyped: {
                    PrimitiveType t;
                    if (!readPrimitiveType(t) || !readPrimitive(t, out.primitive)) return false;
                    out.kind = Slot::Kind::Primitive;
                    return true;
                }
                case Record::MemberReference:
                    // The id is not looked up here because its object may come later in the
                    // stream; build reports an id that stays undefined.
                    if (!readI32(out.ref)) return false;
                    out.kind = Slot::Kind::Ref;
                    return true;
                case Record::ClassWithId:
                case Record::SystemClassWithMembers:
                case Record::ClassWithMembers:
                case Record::SystemClassWithMembersAndTypes:
                case Record::ClassWithMembersAndTypes:
                case Record::BinaryObjectString:
                case Record::BinaryArray:
                case Record::ArraySinglePrimitive:
                case Record::ArraySingleObject:
                case Record::ArraySingleString:
                    // The nested record becomes a node of its own, and the slot keeps just the id
                    // written to out.ref.
                    if (!readReferenceable(type, depth, out.ref)) return false;
                    out.kind = Slot::Kind::Ref;
                    return true;
                default: return fail("unexpected record type " + std::to_string(code) + " where a value belongs");
            }
        }
    }

    // A class type named in type information; checked once its holder's own name is.
    struct NamedType {
        std::string name;
        const std::string* library = nullptr;  // nullptr: a system type
    };
    // Additional type information of a member or array item type.
    bool readTypeInfo(BinaryType type, PrimitiveType& primitive, std::vector<NamedType>& named) {
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: return readPrimitiveType(primitive);
            case BinaryType::SystemClass: return readString(named.emplace_back().name);
            case BinaryType::Class: {
                NamedType& t = named.emplace_back();
                std::int32_t libraryId;
                // Evaluated left to right and stopped at the first failure, which matches the
                // stream order of name, then library id.
                return readString(t.name) && readI32(libraryId) && library(libraryId, t.library);
            }
            // String, Object, ObjectArray and StringArray carry no additional information, so
            // nothing is consumed.
            default: return true;
        }
    }
    // Only the verdict of the allow list counts here, and the bound name is discarded. An object
    // stored in such a member has its own class name bound when its record is read.
    bool bindTypes(const std::vector<NamedType>& named) {
        std::string bound;
        for (const NamedType& t : named)
            if (!bindType(t.name, t.library, bound)) return false;
        return true;
    }
    bool readBinaryType(BinaryType& out) {
        std::uint8_t code;
        if (!readU8(code)) return false;
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return fail("invalid member type " + std::to_string(code));
        out = static_cast<BinaryType>(code);
        return true;
    }

    // The parts come in a fixed order: id, class name, member count, all member names, then for
    // typed records all type codes and all additional information, and last the library id where
    // there is one.
    bool readClassMeta(Record type, std::int32_t& id, std::shared_ptr<const ClassMeta>& out) {
        auto meta = std::make_shared<ClassMeta>();
        std::string name;
        std::int32_t count;
        if (!readI32(id) || !readString(name) || !readCount(count, "member count")) return false;
        // Every member name takes at least one byte.
        if (static_cast<std::size_t>(count) > remaining())
            return fail("member count " + std::to_string(count) + " exceeds the bytes left");
        // Tests the budget without charging it, to stop before the names are read. readClass
        // charges it for each object, including those that reuse this metadata.
        if (static_cast<std::size_t>(count) > limits_.maxValues - usedValues_)
            return fail("more than " + std::to_string(limits_.maxValues) + " values");
        std::unordered_set<std::string> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            MemberInfo& m = meta->members.emplace_back();
            if (!readString(m.name)) return false;
            if (!seen.insert(m.name).second) return fail("member \"" + m.name + "\" named twice");
        }
        meta->typed = type == Record::SystemClassWithMembersAndTypes || type == Record::ClassWithMembersAndTypes;
        std::vector<NamedType> memberTypes;
        if (meta->typed) {
            // Two loops are needed because the stream lists the type codes of all members before
            // the additional information of the first one.
            for (MemberInfo& m : meta->members)
                if (!readBinaryType(m.type)) return false;
            for (MemberInfo& m : meta->members)
                if (!readTypeInfo(m.type, m.primitive, memberTypes)) return false;
        }
        // Stays nullptr for system classes, which bindType passes on as an empty library name.
        const std::string* libraryName = nullptr;
        if (type == Record::ClassWithMembers || type == Record::ClassWithMembersAndTypes) {
            std::int32_t libraryId;
            if (!readI32(libraryId) || !library(libraryId, libraryName)) return false;
            meta->libraryName = types_.bindAssembly(*libraryName);
        }
        // The binding waits until here because the library id follows the member information. The
        // allow list gets the library name as the stream spells it, not the bound form stored in
        // meta.
        if (!bindType(name, libraryName, meta->className) || !bindTypes(memberTypes)) return false;
        // Stored before the members are read, so an object nested inside this one can already
        // reuse the metadata. A repeated id would replace an entry here, but addNode then refuses
        // the id and parsing fails.
        metas_[id] = meta;
        out = std::move(meta);
        return true;
    }

    bool readClass(Record type, int depth, std::int32_t& id) {
        std::shared_ptr<const ClassMeta> meta;
        if (type == Record::ClassWithId) {
            std::int32_t metadataId;
            if (!readI32(id) || !readI32(metadataId)) return false;
            auto it = metas_.find(metadataId);
            if (it == metas_.end()) return fail("class metadata " + std::to_string(metadataId) + " is not defined");
            meta = it->second;
        } else if (!readClassMeta(type, id, meta)) {
            return false;
        }
        std::size_t index;
        if (!addNode(id, RawNode::Kind::Object, index)) return false;
        if (!takeValues(meta->members.size())) return false;
        // Filled locally and moved into the node at the end, since readValue may grow nodes_ and
        // invalidate references into it.
        std::vector<Slot> slots(meta->members.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const MemberInfo& m = meta->members[i];
            // Such a member is stored as bare bytes without a record code; sending it to readValue
            // would take its first byte for a code and lose the position.
            if (meta->typed && m.type == BinaryType::Primitive) {
                if (!readPrimitive(m.primitive, slots[i].primitive)) return false;
                slots[i].kind = Slot::Kind::Primitive;
            } else if (!readValue(depth + 1, slots[i], nullptr)) {
                return false;
            }
        }
        nodes_[index].meta = std::move(meta);
        nodes_[index].slots = std::move(slots);
        return true;
    }

    bool readArray(Record type, int depth, std::int32_t& id) {
        std::int32_t length = 0;
        bool primitiveItems = false;
        PrimitiveType primitive = PrimitiveType::Int32;
        if (type == Record::BinaryArray) {
            std::uint8_t shape;
            std::int32_t rank;
            if (!readI32(id) || !readU8(shape) || !readI32(rank)) return false;
            if (shape > static_cast<std::uint8_t>(ArrayShape::RectangularOffset))
                return fail("invalid array shape " + std::to_string(shape));
            auto s = static_cast<ArrayShape>(shape);
            if (s == ArrayShape::Rectangular || s == ArrayShape::RectangularOffset)
                return fail("rectangular arrays are not supported");
            if (rank != 1) return fail("array rank " + std::to_string(rank) + " is not supported");
            if (!readCount(length, "array length")) return false;
            // The lower bound exists only in these two shapes and has to be consumed to keep the
            // position right, even though 0 is the sole value accepted.
            if (s == ArrayShape::SingleOffset || s == ArrayShape::JaggedOffset) {
                std::int32_t lowerBound;
                if (!readI32(lowerBound)) return false;
                if (lowerBound != 0) return fail("arrays with a lower bound other than 0 are not supported");
            }
            BinaryType itemType;
            std::vector<NamedType> named;
            if (!readBinaryType(itemType) || !readTypeInfo(itemType, primitive, named) || !bindTypes(named))
                return false;
            // False for PrimitiveArray items, which are whole array records and are read by
            // readValue.
            primitiveItems = itemType == BinaryType::Primitive;
        } else {
            if (!readI32(id) || !readCount(length, "array length")) return false;
            if (type == Record::ArraySinglePrimitive) {
                if (!readPrimitiveType(primitive)) return false;
                primitiveItems = true;
            }
        }
        std::size_t index;
        if (!addNode(id, RawNode::Kind::Array, index)) return false;
        const auto count = static_cast<std::size_t>(length);
        // With 12 bytes left and Int32 items, 12 / 4 = 3, so a count of 4 is refused. Dividing
        // avoids the overflow that multiplying count by the item size could cause.
        if (primitiveItems && count > remaining() / minimumSize(primitive))
            return fail("array of " + std::to_string(count) + " " + primitiveTypeName(primitive) +
                        " values exceeds the bytes left");
        // For items that are records this budget is the only bound on the declared length, as a
        // run of nulls can cover many items in a few bytes.
        if (!takeValues(count)) return false;
        std::vector<Slot> slots;
        if (primitiveItems) {
            slots.resize(count);  // bounded by the input left, checked above
            for (Slot& slot : slots) {
                if (!readPrimitive(primitive, slot.primitive)) return false;
                slot.kind = Slot::Kind::Primitive;
            }
        } else {
            // Runs of nulls make a short input stand for many items: grow as items arrive.
            while (slots.size() < count) {
                Slot slot;
                // Stays 0 unless readValue meets a multiple-null record, which tells the two cases
                // below apart.
                std::size_t run = 0;
                if (!readValue(depth + 1, slot, &run)) return false;
                if (run == 0) {
                    slots.push_back(slot);
                    continue;
                }
                // In an array of 5 with 3 items read, a run of 2 fits and a run of 3 is refused.
                if (run > count - slots.size())
                    return fail("run of " + std::to_string(run) + " nulls overruns the array");
                // The added slots are default ones, whose kind is Null.
                slots.resize(slots.size() + run);
            }
        }
        nodes_[index].slots = std::move(slots);
        return true;
    }

    // ---- resolution -----------------------------------------------------------------------

    bool build(std::int32_t id, int depth, Value& out) {
        // Builds a node and, through slotValue, whatever it refers to. Nodes that the root does
        // not reach are not built, so a dangling reference inside them goes unreported.
        auto it = index_.find(id);
        if (it == index_.end()) return failResolve("reference to undefined object " + std::to_string(id));
        const std::size_t i = it->second;
        // Runs once, on the first call. nodes_ no longer grows in this pass, so the node reference
        // taken below survives the recursion.
        if (state_.empty()) {
            state_.assign(nodes_.size(), State::New);
            built_.resize(nodes_.size());
        }
        // A finished node is handed out again, so two references to one id yield the same shared
        // value. This comes before the depth check because it needs no further recursion.
        if (state_[i] == State::Done) {
            out = built_[i];
            return true;
        }
        // Meeting a node that is still being built means it contains itself, directly or through
        // others. Following it would recurse until the depth limit, and shared pointers in a ring
        // would not be freed.
        if (state_[i] == State::Building) return failResolve("reference cycle through object " + std::to_string(id));
        if (depth > limits_.maxDepth)
            return failResolve("references nested deeper than " + std::to_string(limits_.maxDepth));
        // Must be set before the slots are visited, or the cycle check above would not see this
        // node.
        state_[i] = State::Building;
        RawNode& node = nodes_[i];
        switch (node.kind) {
            case RawNode::Kind::String:
                // The text can be moved out because the node is marked Done afterwards and later
                // requests are served from built_.
                out = Value(std::make_shared<const std::string>(std::move(node.text)));
                break;
            case RawNode::Kind::Object: {
                auto object = std::make_shared<Object>();
                object->className = node.meta->className;
                object->libraryName = node.meta->libraryName;
                object->members.reserve(node.slots.size());
                for (std::size_t m = 0; m < node.slots.size(); ++m) {
                    Value v;
                    // On failure the node stays in the Building state, which does no harm because
                    // run abandons the whole result.
                    if (!slotValue(node.slots[m], depth, v)) return false;
                    object->members.emplace_back(node.meta->members[m].name, std::move(v));
                }
                out = Value(std::shared_ptr<const Object>(std::move(object)));
                break;
            }
            case RawNode::Kind::Array: {
                auto array = std::make_shared<Array>();
                array->items.reserve(node.slots.size());
                for (const Slot& slot : node.slots) {
                    Value v;
                    if (!slotValue(slot, depth, v)) return false;
                    array->items.push_back(std::move(v));
                }
                out = Value(std::shared_ptr<const Array>(std::move(array)));
                break;
            }
        }
        // Releases the raw slots as soon as their values exist, so the raw and the final form of
        // the whole stream are not held in memory together.
        node.slots.clear();
        node.slots.shrink_to_fit();
        state_[i] = State::Done;
        built_[i] = out;
        return true;
    }
    bool slotValue(const Slot& slot, int depth, Value& out) {
        switch (slot.kind) {
            case Slot::Kind::Null: out = Value(); return true;
            case Slot::Kind::Primitive: out = Value(slot.primitive); return true;
            // Recurses back into build one level deeper, so a chain of references counts against
            // maxDepth even when its records were not nested in the stream.
            case Slot::Kind::Ref: return build(slot.ref, depth + 1, out);
        }
        return false;
    }

    enum class State : std::uint8_t { New, Building, Done };

    const std::uint8_t* data_;
    std::size_t size_;
    // Offset of the next unread byte, at most size_.
    std::size_t pos_ = 0;
    const TypeAllowList& types_;
    Limits limits_;
    // Empty means that nothing has failed yet.
    std::string error_;
    std::size_t usedValues_ = 0;
    std::size_t usedObjects_ = 0;
    std::vector<RawNode> nodes_;
    // Maps an object id to its position in nodes_, which also indexes state_ and built_.
    std::unordered_map<std::int32_t, std::size_t> index_;
    // Keyed by the id of the object whose record introduced the class.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<State> state_;
    std::vector<Value> built_;
};

}  // namespace

Result<Value> parse(std::span<const std::uint8_t> bytes, const TypeAllowList& types, const Limits& limits) {
    try {
        // A fresh Reader for each call means that no state carries over between streams.
        return Reader(bytes, types, limits).run();
    } catch (const std::bad_alloc&) {
        // Turns exceptions into a failed result, so callers have one error path. Unwinding
        // destroys the Reader along with everything read so far.
        return Result<Value>::failure("out of memory while reading the stream");
    } catch (...) {
        return Result<Value>::failure("unexpected failure while reading the stream");
    }
}

}  // namespace engine::nrbf
