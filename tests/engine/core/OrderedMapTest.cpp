/*
 * Exercises a map that iterates in insertion order and still looks up by key. The tests fix where
 * an entry sits after overwriting, erasing and adding it again, which lookups insert, and how long
 * pointers to values last through growth, erasure and moves. The last test then runs the map
 * beside a plain vector that keeps the same order by simple means.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/OrderedMap.h"

using engine::OrderedMap;

namespace {
using Pairs = std::vector<std::pair<std::string, int>>;
// Copies the entries out in iteration order, so one comparison checks keys, values and order
// together.
Pairs pairsOf(const OrderedMap<std::string, int>& m) {
    Pairs out;
    for (const auto& [k, v] : m) out.emplace_back(k, v);
    return out;
}
}  // namespace

TEST(OrderedMap, IteratesInInsertionOrderAndOverwriteKeepsPosition) {
    OrderedMap<std::string, int> m;
    m["zeta"] = 1;
    m.insert_or_assign("alpha", 2);
    m["mid"] = 3;
    EXPECT_EQ(pairsOf(m), (Pairs{{"zeta", 1}, {"alpha", 2}, {"mid", 3}}));

    // insert_or_assign reports false for an existing key yet still stores the new value, unlike
    // try_emplace and insert further down, which leave it alone.
    auto [it, inserted] = m.insert_or_assign("zeta", 10);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(it->second, 10);
    m["alpha"] += 5;
    EXPECT_EQ(pairsOf(m), (Pairs{{"zeta", 10}, {"alpha", 7}, {"mid", 3}}));
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.values(), (std::vector<int>{10, 7, 3}));

    // try_emplace and insert never overwrite.
    EXPECT_FALSE(m.try_emplace("mid", 99).second);
    EXPECT_FALSE(m.insert({"alpha", 99}).second);
    EXPECT_TRUE(m.insert({"omega", 4}).second);
    EXPECT_EQ(pairsOf(m), (Pairs{{"zeta", 10}, {"alpha", 7}, {"mid", 3}, {"omega", 4}}));
}

TEST(OrderedMap, EraseKeepsTheOrderOfTheRest) {
    OrderedMap<std::string, int> m{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    EXPECT_EQ(m.erase("b"), 1u);
    EXPECT_EQ(m.erase("b"), 0u);
    EXPECT_EQ(pairsOf(m), (Pairs{{"a", 1}, {"c", 3}, {"d", 4}}));
    EXPECT_FALSE(m.contains("b"));
    EXPECT_EQ(m.find("b"), m.end());
    // Back again, it goes to the end.
    m["b"] = 20;
    EXPECT_EQ(pairsOf(m), (Pairs{{"a", 1}, {"c", 3}, {"d", 4}, {"b", 20}}));
    // Erase by iterator returns the next one.
    auto next = m.erase(m.find("c"));
    ASSERT_NE(next, m.end());
    EXPECT_EQ(next->first, "d");
    EXPECT_EQ(pairsOf(m), (Pairs{{"a", 1}, {"d", 4}, {"b", 20}}));
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(m.contains("a"));
    m["a"] = 5;
    EXPECT_EQ(pairsOf(m), (Pairs{{"a", 5}}));
}

TEST(OrderedMap, LookupsOnMissingKeys) {
    OrderedMap<std::string, float> m;
    // get answers a missing key with a null pointer, at throws, and neither adds an entry.
    EXPECT_EQ(m.get("x"), nullptr);
    EXPECT_THROW(m.at("x"), std::out_of_range);
    EXPECT_EQ(m.count("x"), 0u);
    EXPECT_EQ(m.size(), 0u);  // none of those inserted
    EXPECT_EQ(m["x"], 0.0f);  // operator[] inserts a zero value
    EXPECT_EQ(m.size(), 1u);
    *m.get("x") = 2.5f;
    EXPECT_EQ(m.at("x"), 2.5f);
    const auto& cm = m;
    EXPECT_EQ(cm.at("x"), 2.5f);
    EXPECT_EQ(cm.find("x")->second, 2.5f);
}

TEST(OrderedMap, CopiesAreIndependentAndMovesKeepElements) {
    OrderedMap<std::string, int> a{{"one", 1}, {"two", 2}};
    OrderedMap<std::string, int> b = a;
    b["one"] = 100;
    b.erase("two");
    b["three"] = 3;
    EXPECT_EQ(pairsOf(a), (Pairs{{"one", 1}, {"two", 2}}));
    EXPECT_EQ(pairsOf(b), (Pairs{{"one", 100}, {"three", 3}}));
    // The copy's own index points into the copy.
    b.find("one")->second = 7;
    // If the copied index still led to a's elements, the write above would have changed a, and
    // this would read 7.
    EXPECT_EQ(a.at("one"), 1);
    EXPECT_EQ(b.at("one"), 7);

    a = b;
    EXPECT_EQ(a, b);
    a["x"] = 1;
    EXPECT_FALSE(a == b);

    int* value = &b.at("three");
    OrderedMap<std::string, int> c = std::move(b);
    EXPECT_EQ(&c.at("three"), value);  // elements are not copied by a move
    EXPECT_EQ(pairsOf(c), (Pairs{{"one", 7}, {"three", 3}}));
    b["again"] = 1;  // a moved-from map is empty and usable
    EXPECT_EQ(pairsOf(b), (Pairs{{"again", 1}}));
    c = std::move(b);
    EXPECT_EQ(pairsOf(c), (Pairs{{"again", 1}}));
}

TEST(OrderedMap, ReferencesSurviveOtherChanges) {
    OrderedMap<int, std::string> m;
    m[0] = "first";
    // The pointer has to outlast 999 insertions and 500 erasures, which storage that moves its
    // elements when it grows would not allow.
    std::string* first = &m[0];
    for (int i = 1; i < 1000; ++i) m[i] = std::to_string(i);
    for (int i = 1; i < 1000; i += 2) m.erase(i);
    EXPECT_EQ(first, &m[0]);
    EXPECT_EQ(*first, "first");
}

TEST(OrderedMap, AgreesWithASimpleModel) {
    // Random operations against a vector of pairs searched linearly.
    OrderedMap<int, int> m;
    std::vector<std::pair<int, int>> model;
    // The fixed seed makes the run repeatable. next is a linear congruential generator on wrapping
    // 32-bit arithmetic and hands out the upper 16 bits, since the low bits of such a generator
    // repeat quickly.
    std::uint32_t s = 99;
    auto next = [&s] { s = s * 1664525u + 1013904223u; return s >> 16; };
    for (int step = 0; step < 5000; ++step) {
        // With 64 keys over 5000 steps, overwrites, erasures and returns of the same key come up
        // often.
        int key = static_cast<int>(next() % 64);
        int value = static_cast<int>(next());
        // Looked up once per step and used before the vector changes, so the iterator is still
        // valid in each branch.
        auto at = std::find_if(model.begin(), model.end(), [&](auto& p) { return p.first == key; });
        switch (next() % 3) {
            case 0:
                m.insert_or_assign(key, value);
                if (at != model.end()) at->second = value;
                else model.emplace_back(key, value);
                break;
            case 1:
                m.erase(key);
                if (at != model.end()) model.erase(at);
                break;
            default:
                ASSERT_EQ(m.contains(key), at != model.end());
                break;
        }
        ASSERT_EQ(m.size(), model.size());
    }
    // Size and membership were checked along the way; this compares the full contents and the
    // order.
    std::vector<std::pair<int, int>> got(m.begin(), m.end());
    EXPECT_EQ(got, model);
}
