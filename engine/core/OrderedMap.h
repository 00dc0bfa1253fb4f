#pragma once
// A map that enumerates its entries in insertion order; overwriting a key keeps its place.
// Used wherever the order of a map is visible to the player or in a file.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& e : init) insert_or_assign(e.first, e.second);
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    bool contains(const K& key) const { return index_.count(key) != 0; }
    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V& at(const K& key) {
        if (V* v = find(key)) return *v;
        throw std::out_of_range("OrderedMap::at: no such key");
    }
    const V& at(const K& key) const {
        if (const V* v = find(key)) return *v;
        throw std::out_of_range("OrderedMap::at: no such key");
    }
    // Inserts a default value at the end when the key is new.
    V& operator[](const K& key) {
        if (V* v = find(key)) return *v;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    // Returns true when the key was new.
    bool insert_or_assign(const K& key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return false;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // Removes one key; the others keep their order. Returns whether it was there.
    bool erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t pos = it->second;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        index_.erase(it);
        for (auto& [k, i] : index_)
            if (i > pos) --i;
        return true;
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (auto& e : entries_) out.push_back(e.first);
        return out;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace engine
