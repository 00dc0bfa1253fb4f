#pragma once
// A map that iterates in insertion order, for every map whose order can be seen: counters,
// achievements, save pairs, completion lists.
//
// - Inserting a new key appends it; assigning to an existing key keeps its position.
// - Erasing a key keeps the order of the others; inserting it again appends it.
// - Lookup is by hash (average O(1)); erase is O(1).
// - Elements are std::pair<const K, V> (`.first` is the key, `.second` the value), and
//   references and iterators to them stay valid until that element is erased, also across
//   other insertions and erasures (like std::map, unlike a vector).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <typename K, typename V, typename Hash = std::hash<K>, typename KeyEqual = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (const auto& e : init) insert_or_assign(e.first, e.second);
    }
    OrderedMap(const OrderedMap& o) : entries_(o.entries_) { reindex(); }
    OrderedMap(OrderedMap&& o) noexcept : entries_(std::move(o.entries_)), index_(std::move(o.index_)) {
        o.entries_.clear();
        o.index_.clear();
    }
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            OrderedMap copy(o);
            swap(copy);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& o) noexcept {
        if (this != &o) {
            OrderedMap moved(std::move(o));
            swap(moved);
        }
        return *this;
    }
    ~OrderedMap() = default;

    void swap(OrderedMap& o) noexcept {
        entries_.swap(o.entries_);  // list swap keeps iterators valid, now into the other map
        index_.swap(o.index_);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // end() when absent.
    iterator find(const K& key) {
        auto it = index_.find(std::cref(key));
        return it == index_.end() ? entries_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(std::cref(key));
        return it == index_.end() ? entries_.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.find(std::cref(key)) != index_.end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }

    // Pointer to the value, or nullptr when absent.
    V* get(const K& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }

    // Throws std::out_of_range when absent.
    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }

    // Inserts a value-initialised V at the end when the key is absent.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Inserts at the end only if absent; the bool says whether it inserted.
    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = find(key);
        if (it != end()) return {it, false};
        return {append(key, std::forward<Args>(args)...), true};
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }

    // Overwrites in place (position kept) or appends; the bool says whether it inserted.
    template <typename M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto it = find(key);
        if (it != end()) {
            it->second = std::forward<M>(value);
            return {it, false};
        }
        return {append(key, std::forward<M>(value)), true};
    }

    // Removes the key if present; returns how many were removed (0 or 1).
    size_type erase(const K& key) {
        auto it = index_.find(std::cref(key));
        if (it == index_.end()) return 0;
        iterator victim = it->second;
        index_.erase(it);  // before the node (and the key it refers to) goes
        entries_.erase(victim);
        return 1;
    }
    // Removes the element at pos; returns the iterator after it.
    iterator erase(const_iterator pos) {
        index_.erase(std::cref(pos->first));
        return entries_.erase(pos);
    }

    void clear() {
        index_.clear();
        entries_.clear();
    }

    // Keys and values in insertion order.
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(size());
        for (const auto& e : entries_) out.push_back(e.second);
        return out;
    }

    // Equal when they hold the same pairs in the same order.
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

private:
    // The index refers to the keys stored in the list nodes, whose addresses never move.
    using KeyRef = std::reference_wrapper<const K>;
    struct RefHash {
        std::size_t operator()(KeyRef k) const { return Hash{}(k.get()); }
    };
    struct RefEqual {
        bool operator()(KeyRef a, KeyRef b) const { return KeyEqual{}(a.get(), b.get()); }
    };

    template <typename... Args>
    iterator append(const K& key, Args&&... args) {
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        iterator it = std::prev(entries_.end());
        try {
            index_.emplace(std::cref(it->first), it);
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        return it;
    }

    void reindex() {
        index_.clear();
        index_.reserve(entries_.size());
        for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(std::cref(it->first), it);
    }

    std::list<value_type> entries_;
    std::unordered_map<KeyRef, iterator, RefHash, RefEqual> index_;
};

}  // namespace engine
