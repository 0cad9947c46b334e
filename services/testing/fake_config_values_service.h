#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/remote_config/config_values_service.h"
#include "framework/config_assets.h"

namespace services::testing {

// Remote-configuration values from a table the test fills; a key it lacks is a key-not-found error, as a key
// without a built-in default is.
class FakeConfigValuesService final : public data::IConfigValuesService {
public:
    std::map<std::string, std::string, std::less<>> values{
        {"rate_application_min_end_game_count", "10"},
        {"rate_application_reminder_frequency", "10"},
    };

    std::string GetStringValue(std::string_view key) override { return Find(key); }
    std::int64_t GetLongValue(std::string_view key) override { return std::stoll(Find(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return std::stoi(Find(key)); }
    double GetDoubleValue(std::string_view key) override { return std::stod(Find(key)); }
    bool GetBoolValue(std::string_view key) override { return Find(key) == "true"; }
    void InitializeDefaultValue() override {}

private:
    const std::string& Find(std::string_view key) const {
        const auto found = values.find(key);
        if (found == values.end())
            throw framework::KeyNotFoundException(std::string(key));
        return found->second;
    }
};

}  // namespace services::testing
