#pragma once
// A short list kept in place, which goes to the heap only past N items: for the snapshots of a
// few components or children that the frame takes many times over, and that must not cost an
// allocation each.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class SmallList {
public:
    void push_back(T value) {
        if (size_ < N) inline_[size_] = std::move(value);
        else more_.push_back(std::move(value));
        ++size_;
    }
    // Drops the last item (an empty list stays empty).
    void pop_back() {
        if (size_ == 0) return;
        --size_;
        if (size_ < N) inline_[size_] = T{};
        else more_.pop_back();
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return i < N ? inline_[i] : more_[i - N]; }
    const T& operator[](std::size_t i) const { return i < N ? inline_[i] : more_[i - N]; }
    T& back() { return (*this)[size_ - 1]; }

private:
    std::array<T, N> inline_{};
    std::vector<T> more_;
    std::size_t size_ = 0;
};

}  // namespace engine
