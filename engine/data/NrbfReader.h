#pragma once
// Reader of the binary object-serialization stream (header, library, class, string, array,
// primitive, reference and null records, message end) into a generic value tree.
//
// Safety: every class and member type the stream names goes through the allow-list as soon as it
// is read; one refused name fails the whole parse and nothing is returned. Counts and lengths are
// checked against the remaining input and the limits below before anything is allocated from
// them. References are resolved after the whole stream is read (forward references are legal);
// references to unknown ids, duplicate ids and reference cycles are errors. No exception leaves.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/data/NrbfTypeName.h"
#include "engine/data/NrbfValue.h"

namespace engine::nrbf {

struct Limits {
    std::size_t maxInputBytes = 16u << 20;
    std::size_t maxObjects = 1u << 20;  // records with an id (objects, arrays, strings, libraries)
    std::size_t maxValues = 1u << 20;   // class members and array items, all records together
    int maxDepth = 64;                  // nesting of records and of resolved references
};

// The root object of the stream (the record whose id the header names as root), with every
// reference resolved. Class names in the tree are the bound names of the allow-list.
// Arrays: one-dimensional only; offset arrays are accepted when their lower bound is 0;
// rectangular arrays are refused.
Result<Value> parse(std::span<const std::uint8_t> bytes, const TypeAllowList& types, const Limits& limits = {});

}  // namespace engine::nrbf
