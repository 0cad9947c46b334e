#pragma once

#include <string_view>

namespace data {

// What a key of the preference store holds. The store's typed reads answer their default for a key of another
// type, so a key whose read answers two different defaults does not hold that type.
class StoredPreference {
public:
    StoredPreference() = delete;

    // False for a missing key.
    static bool HoldsInt(std::string_view key);
    static bool HoldsText(std::string_view key);
};

}  // namespace data
