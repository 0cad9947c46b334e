/*
 * Serves remote values from a table of strings, converting each to the asked type at the moment it
 * is read.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "data/remote_config/config_values_service.h"

namespace gameplay::testing {

// Remote values from a table; a key the table lacks is a fault of the test and raises.
class MapConfig final : public data::IConfigValuesService {
public:
    // The transparent comparator lets Get look up a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> values;

    MapConfig() = default;
    explicit MapConfig(std::map<std::string, std::string, std::less<>> table) : values(std::move(table)) {}

    const std::string& Get(std::string_view key) const {
        const auto found = values.find(key);
        if (found == values.end())
            throw std::logic_error("no value for " + std::string(key));
        return found->second;
    }
    std::string GetStringValue(std::string_view key) override { return Get(key); }
    // The number readers take the leading number and drop what follows, so "12abc" reads as 12;
    // text with no number at the start raises std::invalid_argument.
    std::int64_t GetLongValue(std::string_view key) override { return std::stoll(Get(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return std::stoi(Get(key)); }
    double GetDoubleValue(std::string_view key) override { return std::stod(Get(key)); }
    // Exactly "true" counts as true; "True" and "1" read as false.
    bool GetBoolValue(std::string_view key) override { return Get(key) == "true"; }
    void InitializeDefaultValue() override {}
};

}  // namespace gameplay::testing
