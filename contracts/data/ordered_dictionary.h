#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace data {

// A dictionary that enumerates its entries in the order their keys were first stored. Storing under a key that
// is already there replaces the value and keeps the entry's place, so the catalogue's lookup tables enumerate
// in file order.
template <class TKey, class TValue>
class OrderedDictionary {
public:
    using key_type = TKey;
    using mapped_type = TValue;
    using value_type = std::pair<TKey, TValue>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = const_iterator;  // entries are changed only through Set
    using size_type = std::size_t;

    void reserve(size_type count) {
        entries_.reserve(count);
        index_.reserve(count);
    }

    // Stores `value` under `key`, replacing the value of an entry of the same key in its place.
    void Set(const TKey& key, TValue value) {
        const auto [found, inserted] = index_.try_emplace(key, entries_.size());
        if (inserted) {
            entries_.emplace_back(key, std::move(value));
        } else {
            entries_[found->second].second = std::move(value);
        }
    }

    const_iterator find(const TKey& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(found->second);
    }
    bool contains(const TKey& key) const { return index_.contains(key); }
    size_type count(const TKey& key) const { return index_.count(key); }
    // The value under `key`; std::out_of_range when there is none.
    const TValue& at(const TKey& key) const { return entries_[index_.at(key)].second; }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    bool operator==(const OrderedDictionary& other) const { return entries_ == other.entries_; }

private:
    std::vector<value_type> entries_;
    std::unordered_map<TKey, size_type> index_;
};

}  // namespace data
