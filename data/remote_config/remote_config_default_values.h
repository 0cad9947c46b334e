#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace data {

// A built-in value: text, 32-bit integer, double or boolean. Fractional values are kept as invariant text
// ("1.3"), so that none depends on the device's language.
using RemoteConfigDefaultValue = std::variant<std::string, std::int32_t, double, bool>;

// The built-in table: key to value, kept in the order the entries were added.
class RemoteConfigDefaultValues {
public:
    using Entry = std::pair<std::string, RemoteConfigDefaultValue>;

    // framework::ArgumentException naming the key when it is there already.
    void Add(std::string_view key, RemoteConfigDefaultValue value);

    // The key's value; nullptr when the table has no entry for it.
    const RemoteConfigDefaultValue* Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t Count() const { return entries_.size(); }

    const std::vector<Entry>& Entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

// The game's built-in values of every remote-configuration key it reads.
class IRemoteConfigDefaultValuesService {
public:
    virtual ~IRemoteConfigDefaultValuesService() = default;
    virtual const RemoteConfigDefaultValues& DefaultsValues() const = 0;
};

}  // namespace data
