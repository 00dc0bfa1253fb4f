#pragma once
// A list of handlers that subscribers add and remove themselves. Invoking an empty list does
// nothing; handlers added or removed during an invocation take effect from the next one.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... A>
class CallbackList {
public:
    using Handler = std::function<void(A...)>;
    using Id = std::uint64_t;

    // `owner` identifies the subscriber so it can remove its own handler(s).
    Id add(Handler h, const void* owner = nullptr) {
        Id id = ++next_;
        entries_.push_back({id, owner, std::move(h)});
        return id;
    }
    void remove(Id id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
    void removeOwner(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    void invoke(A... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e.handler) e.handler(args...);
    }
    void operator()(A... args) const { invoke(args...); }

private:
    struct Entry {
        Id id;
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> entries_;
    Id next_ = 0;
};

}  // namespace engine
