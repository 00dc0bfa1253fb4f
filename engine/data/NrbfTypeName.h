#pragma once
// Type names as the binary object stream spells them, and the allow-list that decides which of
// them a stream may name at all. Nothing here loads or builds a type: a name is only compared.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/NrbfValue.h"

namespace engine::nrbf {

// "System.Collections.Generic.Dictionary`2[[K, AsmK, Version=...],[V, AsmV, ...]]" parsed:
// name "System.Collections.Generic.Dictionary`2", two generic arguments each with its own
// assembly, no array suffix. assembly is the simple name ("mscorlib"), empty when not given.
struct TypeName {
    std::string name;
    std::vector<TypeName> genericArgs;
    std::string assembly;
    int arrayDepth = 0;  // number of "[]" suffixes; multi-dimensional suffixes are refused

    bool operator==(const TypeName&) const = default;
};

// Parses a type name without a top-level assembly part (as class records and member types carry
// it). Generic arguments may be bracketed with their assemblies or bare.
Result<TypeName> parseTypeName(std::string_view text);

// "MyAssembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null" -> "MyAssembly".
std::string assemblySimpleName(std::string_view fullName);

// A type by full name and the simple name of its assembly ("mscorlib" for system types).
struct TypeKey {
    std::string name;
    std::string assembly;
};

// The strict binder. A stream may name only:
//  - a listed class (exact name and assembly), or a one-dimensional array of one;
//  - for each listed dictionary key/value pair: System.Collections.Generic.Dictionary`2[K,V],
//    KeyValuePair`2[K,V] and arrays of it, and the equality comparer a writer emits for K
//    (GenericEqualityComparer`1[K], EnumEqualityComparer`1[K] or ObjectEqualityComparer`1[K]),
//    all from mscorlib.
// Before any check every occurrence of renameFrom in the type and the assembly name is replaced
// by renameTo; the names listed here are the names after that replacement.
struct TypeAllowList {
    std::string renameFrom;
    std::string renameTo;
    std::vector<TypeKey> classes;
    std::vector<std::pair<TypeKey, TypeKey>> dictionaries;

    // The bound (renamed) type name, or an error naming the refused type. assemblyName is the
    // full name of the type's library; system types pass an empty one (they live in mscorlib).
    Result<std::string> bind(std::string_view typeName, std::string_view assemblyName) const;
    // Same for an assembly name alone (the renaming applied).
    std::string bindAssembly(std::string_view assemblyName) const;
};

}  // namespace engine::nrbf
