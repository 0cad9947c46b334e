/*
 * Stores the entries in a vector, which keeps their order, beside a map from key to position,
 * which finds them.
 */
#include "data/remote_config/remote_config_default_values.h"

#include "framework/exceptions.h"

namespace data {

void RemoteConfigDefaultValues::Add(std::string_view key, RemoteConfigDefaultValue value) {
    if (index_.find(key) != index_.end()) {
        throw framework::ArgumentException("An item with the same key has already been added. Key: " + std::string(key),
                                           "key");
    }
    // Read before the append, the size is the new entry's position: 0 for the first.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
}

const RemoteConfigDefaultValue* RemoteConfigDefaultValues::Find(std::string_view key) const {
    const auto found = index_.find(key);
    // Points into the vector, so a later Add may invalidate it.
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

}  // namespace data
