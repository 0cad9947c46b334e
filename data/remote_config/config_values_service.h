#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/remote_config/remote_config_default_values.h"
#include "platform/di/injection.h"
#include "platform/sdk/remote_config.h"

namespace data {

// Every tuning value of the game, read by key. The first read of a key as a type fixes that value for the rest
// of the process.
class IConfigValuesService {
public:
    virtual ~IConfigValuesService() = default;
    virtual std::string GetStringValue(std::string_view key) = 0;
    virtual std::int64_t GetLongValue(std::string_view key) = 0;
    virtual std::int32_t GetIntValue(std::string_view key) = 0;
    virtual double GetDoubleValue(std::string_view key) = 0;
    virtual bool GetBoolValue(std::string_view key) = 0;
    // Hands the whole built-in table to the remote-configuration SDK as its defaults.
    virtual void InitializeDefaultValue() = 0;
};

// Reads a key from the remote-configuration SDK when the version gate is open, else from the built-in table.
//
// The gate is open when the SDK's value of "target_application_version" is a version at least the application's
// version; an empty target, or a target or application version that does not parse, keeps it closed. It is
// asked anew at each read that misses its cache.
//
// A remote value that does not read as the asked type (or does not fit 32 bits for GetIntValue) is never an
// error: the key's built-in value is used and a warning names the key. A key without a built-in value while the
// built-in table is used is a programming error (framework::KeyNotFoundException), and so is a built-in value
// that does not convert to the asked type (framework::FormatException).
class ConfigValuesService final : public IConfigValuesService {
public:
    using Contracts = di::Contracts<IConfigValuesService>;

    static constexpr std::string_view TargetApplicationVersionKey = "target_application_version";

    // For the container: the defaults service is injected, and the SDK too when one is bound (else the
    // program's instance is used).
    ConfigValuesService() = default;
    ConfigValuesService(std::shared_ptr<IRemoteConfigDefaultValuesService> defaultValuesService,
                        std::shared_ptr<sdk::RemoteConfig> remoteConfig);

    std::string GetStringValue(std::string_view key) override;
    std::int64_t GetLongValue(std::string_view key) override;
    std::int32_t GetIntValue(std::string_view key) override;
    double GetDoubleValue(std::string_view key) override;
    bool GetBoolValue(std::string_view key) override;
    void InitializeDefaultValue() override;

    // Whether remote values apply now.
    bool UseRemoteValues();

private:
    template <class T>
    using Cache = std::map<std::string, T, std::less<>>;

    sdk::RemoteConfig& Sdk();
    const RemoteConfigDefaultValue& BuiltIn(std::string_view key) const;
    template <class T, class Remote, class Builtin>
    T Read(Cache<T>& cache, std::string_view key, Remote remote, Builtin builtIn);
    void WarnUnreadable(std::string_view key, std::string_view type) const;

    Cache<std::string> stringValues_;
    Cache<std::int64_t> longValues_;
    Cache<std::int32_t> intValues_;
    Cache<double> doubleValues_;
    Cache<bool> boolValues_;
    // The last version pair that did not parse, so that a bad version is reported once, not at every read.
    std::optional<std::string> reportedBadVersions_;

    DI_INJECT(defaultValuesService_, di::Optional(remoteConfig_))
    std::shared_ptr<IRemoteConfigDefaultValuesService> defaultValuesService_;
    std::shared_ptr<sdk::RemoteConfig> remoteConfig_;
};

// Built-in conversions of a table entry, shared by every reader of the table. `key` only names the entry in
// errors.
namespace remote_config_conversions {
std::string ToText(const RemoteConfigDefaultValue& value);
std::int64_t ToInt64(std::string_view key, const RemoteConfigDefaultValue& value);
std::int32_t ToInt32(std::string_view key, const RemoteConfigDefaultValue& value);
double ToDouble(std::string_view key, const RemoteConfigDefaultValue& value);
bool ToBoolean(std::string_view key, const RemoteConfigDefaultValue& value);
// Nearest integer, halves to the even neighbour; empty for NaN or a result outside 64 bits.
std::optional<std::int64_t> RoundHalfToEven(double value);
}  // namespace remote_config_conversions

}  // namespace data
