/*
 * Parses the text of a type name into a tree and decides whether a TypeAllowList admits it.
 * Control enters through bind, which applies the list's rename to the whole text, parses the
 * renamed text, settles the assembly and compares the outcome with the listed classes and
 * dictionaries. The tree serves just that decision; on success the caller gets the renamed text.
 * The parser is a recursive descent whose methods share one cursor and one error slot, and
 * failures come back as Result values.
 */
#include "engine/data/NrbfTypeName.h"

#include <array>

namespace engine::nrbf {

namespace {

// Generic arguments nest; a hostile name must not recurse without bound.
constexpr int kMaxNameDepth = 16;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // An empty pattern is found at the start position itself, so the loop below would not advance.
    if (from.empty()) return std::string(text);
    std::size_t start = 0;
    while (true) {
        std::size_t hit = text.find(from, start);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(start, hit - start));
        out.append(to);
        // Continues after the match in the input, so replacement text is not scanned again even if
        // it contains the pattern.
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// Keeps a view, not a copy, so the text must outlive the parser. A method that returns false
// leaves the cursor where it stopped, and that position goes into the message.
class NameParser {
public:
    explicit NameParser(std::string_view text) : s_(text) {}

    bool parseTop(TypeName& out) {
        if (!parseQualifiedName(out, 0, false)) return false;
        // At the top level a comma ends the name without starting an assembly, so "A, B" is
        // refused here with "unexpected ','".
        if (pos_ != s_.size()) return fail(std::string("unexpected '") + s_[pos_] + "'");
        return true;
    }
    const std::string& error() const { return error_; }
    std::size_t position() const { return pos_; }

private:
    bool fail(std::string msg) {
        // The first message wins.
        if (error_.empty()) error_ = std::move(msg);
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    // Past the end this yields '\0', which equals none of the delimiters, so callers can look
    // ahead without a bounds check.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    void skipSpaces() {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool expect(char c) {
        skipSpaces();
        if (peek() != c) return fail(std::string("expected '") + c + "'");
        ++pos_;
        return true;
    }

    // With withAssembly, a comma after the name starts an assembly; without it, the comma is left
    // for the caller, where it separates bare arguments as in "X`2[A,B]".
    bool parseQualifiedName(TypeName& out, int depth, bool withAssembly) {
        if (depth > kMaxNameDepth) return fail("generic arguments nested too deeply");
        std::string name;
        while (!atEnd()) {
            char c = s_[pos_];
            if (c == '[' || c == ']' || c == ',') break;
            // The backslash is dropped and the next character is taken literally, so "A\,B" gives
            // the name "A,B".
            if (c == '\\') {
                if (pos_ + 1 >= s_.size()) return fail("dangling escape");
                name.push_back(s_[pos_ + 1]);
                pos_ += 2;
                continue;
            }
            name.push_back(c);
            ++pos_;
        }
        out.name = std::string(trim(name));
        if (out.name.empty()) return fail("empty type name");

        // "[]" directly after the name is an array suffix and is left for the loop further down.
        if (peek() == '[' && peek(1) != ']') {
            char next = peek(1);
            if (next == ',' || next == '*') return fail("multi-dimensional arrays are not supported");
            ++pos_;  // '['
            skipSpaces();
            // The first argument fixes the form for the whole list: in "[[A, m],B]" the second
            // argument fails for want of '['.
            const bool bracketed = peek() == '[';
            while (true) {
                TypeName arg;
                if (bracketed) {
                    if (!expect('[')) return false;
                    if (!parseQualifiedName(arg, depth + 1, true)) return false;
                    if (!expect(']')) return false;
                } else if (!parseQualifiedName(arg, depth + 1, false)) {
                    return false;
                }
                out.genericArgs.push_back(std::move(arg));
                skipSpaces();
                if (peek() == ',') {
                    ++pos_;
                    skipSpaces();
                    continue;
                }
                if (peek() == ']') {
                    ++pos_;
                    break;
                }
                return fail("unterminated generic argument list");
            }
        }
        while (peek() == '[') {
            if (peek(1) != ']') return fail("multi-dimensional arrays are not supported");
            pos_ += 2;
            ++out.arrayDepth;
        }
        if (withAssembly && peek() == ',') {
            ++pos_;
            std::size_t start = pos_;
            while (!atEnd() && s_[pos_] != ']' && s_[pos_] != '[') ++pos_;
            // The scan stops before ']', which the caller consumes; " m, Version=1" is reduced to
            // "m".
            out.assembly = assemblySimpleName(s_.substr(start, pos_ - start));
            if (out.assembly.empty()) return fail("empty assembly name");
        }
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::string error_;
};

const std::string kSystemAssembly = "mscorlib";
const std::string kDictionary = "System.Collections.Generic.Dictionary`2";
const std::string kKeyValuePair = "System.Collections.Generic.KeyValuePair`2";
const std::array<std::string, 3> kComparers = {
    "System.Collections.Generic.GenericEqualityComparer`1",
    "System.Collections.Generic.EnumEqualityComparer`1",
    "System.Collections.Generic.ObjectEqualityComparer`1",
};

// Only a plain argument can match: no arguments of its own and no array suffix. A missing assembly
// counts as the system one.
bool argIs(const TypeName& arg, const TypeKey& key) {
    if (!arg.genericArgs.empty() || arg.arrayDepth != 0) return false;
    const std::string& assembly = arg.assembly.empty() ? kSystemAssembly : arg.assembly;
    return arg.name == key.name && assembly == key.assembly;
}

// One listed pair (K, V) admits the dictionary and key-value pair over exactly K and V in that
// order, and the comparers over K. Array depth is not looked at, so the caller must deal with it
// first.
bool allowedPlain(const TypeAllowList& list, const TypeName& t, const std::string& assembly) {
    if (t.genericArgs.empty()) {
        for (const TypeKey& k : list.classes)
            if (k.name == t.name && k.assembly == assembly) return true;
        return false;
    }
    if (assembly != kSystemAssembly) return false;
    if (t.name == kDictionary || t.name == kKeyValuePair) {
        if (t.genericArgs.size() != 2) return false;
        for (const auto& [k, v] : list.dictionaries)
            if (argIs(t.genericArgs[0], k) && argIs(t.genericArgs[1], v)) return true;
        return false;
    }
    for (const std::string& comparer : kComparers) {
        if (t.name != comparer) continue;
        if (t.genericArgs.size() != 1) return false;
        for (const auto& kv : list.dictionaries)
            if (argIs(t.genericArgs[0], kv.first)) return true;
        return false;
    }
    return false;
}

}  // namespace

Result<TypeName> parseTypeName(std::string_view text) {
    NameParser p(text);
    TypeName t;
    if (!p.parseTop(t))
        return Result<TypeName>::failure("malformed type name at character " + std::to_string(p.position()) +
                                         ": " + p.error());
    return Result<TypeName>::success(std::move(t));
}

std::string assemblySimpleName(std::string_view fullName) {
    std::size_t comma = fullName.find(',');
    // Without a comma, find gives npos and substr takes the whole text.
    return std::string(trim(fullName.substr(0, comma)));
}

std::string TypeAllowList::bindAssembly(std::string_view assemblyName) const {
    return replaceAll(assemblyName, renameFrom, renameTo);
}

Result<std::string> TypeAllowList::bind(std::string_view typeName, std::string_view assemblyName) const {
    // Renaming before parsing also reaches assemblies named inside generic arguments, so the
    // list's entries are compared with renamed names.
    std::string bound = replaceAll(typeName, renameFrom, renameTo);
    const std::string shownAssembly = assemblyName.empty() ? kSystemAssembly : std::string(assemblyName);
    auto refuse = [&](const std::string& why) {
        return Result<std::string>::failure("type \"" + std::string(typeName) + "\" of assembly \"" +
                                            shownAssembly + "\" " + why);
    };
    auto parsed = parseTypeName(bound);
    if (!parsed) return refuse("has a " + parsed.error());
    const std::string assembly =
        assemblyName.empty() ? kSystemAssembly : assemblySimpleName(bindAssembly(assemblyName));
    TypeName t = std::move(parsed).value();
    if (t.arrayDepth > 1) return refuse("is not allowed (nested arrays)");
    t.arrayDepth = 0;  // T[] is allowed exactly when T is
    if (!allowedPlain(*this, t, assembly)) return refuse("is not allowed");
    // The text still carries any "[]" suffix, since only the parsed copy had its depth cleared.
    return Result<std::string>::success(std::move(bound));
}

}  // namespace engine::nrbf
