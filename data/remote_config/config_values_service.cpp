/*
 * Answers typed reads of configuration keys from the remote-configuration SDK or from a built-in
 * table whose entries it converts to the asked type. Each typed getter hands Read its own cache
 * and two readers, one for the SDK's value and one for the table's entry. Read tries the cache,
 * then the remote value if UseRemoteValues allows it, then the table, and stores the result. A
 * remote reader reports an unusable value by logging a warning and returning empty, while a
 * built-in reader throws. Handing the table to the SDK is a separate step that the getters do not
 * perform.
 */
#include "data/remote_config/config_values_service.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/remote_config/application_version.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/sdk/invariant_number.h"

namespace data {

namespace remote_config_conversions {

namespace {

// Marked noreturn so that a converter can end a failing branch with this call and needs no made-up
// return value there.
[[noreturn]] void Unreadable(std::string_view key, std::string_view type) {
    throw framework::FormatException(fmt::format("The built-in value of key {} cannot be read as {}", key, type));
}

// `word` must be in lower case, since only `text` is folded. The folding covers A to Z alone and
// does not depend on the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> RoundHalfToEven(double value) {
    // NaN has to be caught here, because both comparisons of the range check below are false for
    // it. Infinities do fail that check and need no test of their own.
    if (std::isnan(value))
        return std::nullopt;
    double rounded = std::round(value);  // halves away from zero
    // An exact half that was rounded to an odd number moves one step back towards zero: 2.5 gives
    // 3 and then 2, -2.5 gives -3 and then -2, while 1.5 gives 2 and stays.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(rounded, 2.0) != 0.0)
        rounded -= std::copysign(1.0, value);
    // 2^63 is exact as a double; every double below it converts without overflow.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::string ToText(const RemoteConfigDefaultValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                return v;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, double>)
                return sdk::FormatInvariantDouble(v);
            else
                return std::to_string(v);
        },
        value);
}

// Doubles are rounded, not truncated, so an entry of 3.5 reads as 4. Text that does not parse, NaN
// and doubles beyond 64 bits end in a FormatException.
std::int64_t ToInt64(std::string_view key, const RemoteConfigDefaultValue& value) {
    return std::visit(
        [key](const auto& v) -> std::int64_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                if (const auto parsed = sdk::ParseInvariantInt64(v))
                    return *parsed;
                Unreadable(key, "a 64-bit integer");
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? 1 : 0;
            } else if constexpr (std::is_same_v<V, double>) {
                if (const auto rounded = RoundHalfToEven(v))
                    return *rounded;
                Unreadable(key, "a 64-bit integer");
            } else {
                return v;
            }
        },
        value);
}

std::int32_t ToInt32(std::string_view key, const RemoteConfigDefaultValue& value) {
    // Read as 64 bits first so that the range can be checked before narrowing: 3e9 passes ToInt64
    // but throws here.
    const std::int64_t wide = ToInt64(key, value);
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        Unreadable(key, "a 32-bit integer");
    return static_cast<std::int32_t>(wide);
}

double ToDouble(std::string_view key, const RemoteConfigDefaultValue& value) {
    // Every entry goes through its text, so strings and numbers share one parser. A bool therefore
    // arrives as "true" or "false", not as the 1 or 0 that ToInt64 makes of it.
    if (const auto parsed = sdk::ParseInvariantDouble(ToText(value)))
        return *parsed;
    Unreadable(key, "a number");
}

bool ToBoolean(std::string_view key, const RemoteConfigDefaultValue& value) {
    return std::visit(
        [key](const auto& v) -> bool {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                std::string_view text = v;
                // Strips spaces and the control characters from tab to carriage return at both
                // ends, so " True " reads as true. A text such as "1" is refused, although a
                // numeric entry of 1 reads as true.
                while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
                    text.remove_prefix(1);
                while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
                    text.remove_suffix(1);
                if (EqualsIgnoringCase(text, "true"))
                    return true;
                if (EqualsIgnoringCase(text, "false"))
                    return false;
                Unreadable(key, "a boolean");
            } else if constexpr (std::is_same_v<V, bool>) {
                return v;
            } else {
                return v != 0;
            }
        },
        value);
}

}  // namespace remote_config_conversions

namespace conv = remote_config_conversions;

ConfigValuesService::ConfigValuesService(std::shared_ptr<IRemoteConfigDefaultValuesService> defaultValuesService,
                                         std::shared_ptr<sdk::RemoteConfig> remoteConfig)
    : defaultValuesService_(std::move(defaultValuesService)), remoteConfig_(std::move(remoteConfig)) {}

sdk::RemoteConfig& ConfigValuesService::Sdk() {
    // Resolved at first use and kept from then on, so a service that was given an instance does
    // not ask for the default one.
    if (!remoteConfig_)
        remoteConfig_ = sdk::RemoteConfig::DefaultInstance();
    return *remoteConfig_;
}

const RemoteConfigDefaultValue& ConfigValuesService::BuiltIn(std::string_view key) const {
    // Read comes here only when no remote value was usable, so a missing defaults service stays
    // unnoticed until a read needs the table or InitializeDefaultValue is called.
    if (!defaultValuesService_)
        throw framework::NullReferenceException("ConfigValuesService has no built-in values");
    const RemoteConfigDefaultValue* value = defaultValuesService_->DefaultsValues().Find(key);
    if (value == nullptr) {
        throw framework::KeyNotFoundException(
            std::string(key), fmt::format("The given key '{}' was not present in the dictionary.", key));
    }
    return *value;
}

void ConfigValuesService::WarnUnreadable(std::string_view key, std::string_view type) const {
    // The key is enough to find the bad entry on the server; the value itself is not logged.
    engine::Log::Warning(fmt::format(
        "ConfigValuesService - The remote value of key {} is not {}, its built-in value is used", key, type));
}

bool ConfigValuesService::UseRemoteValues() {
    const std::string target = Sdk().GetString(TargetApplicationVersionKey);
    // An empty target counts as not set and closes the gate without a warning, unlike a text that
    // does not parse.
    if (target.empty())
        return false;
    const std::string& application = engine::Application::Version();
    const auto targetVersion = ApplicationVersion::TryParse(target);
    const auto applicationVersion = ApplicationVersion::TryParse(application);
    // A target of 1.4.0 opens the gate for application versions 1.4.0 and 1.3, but not for 1.4.1.
    if (targetVersion && applicationVersion)
        return *targetVersion >= *applicationVersion;

    // Both texts form the key, so a change of either is reported anew. Only the latest bad pair is
    // kept: going from one bad pair to another and back warns three times.
    const std::string versions = target + '\n' + application;
    if (reportedBadVersions_ != versions) {
        reportedBadVersions_ = versions;
        // When neither text parses, only the target is named.
        if (!targetVersion) {
            // A remote value: the key says where to look, the value stays out of the log.
            engine::Log::Warning(fmt::format(
                "ConfigValuesService - The remote value of key {} is not a version, built-in values are used",
                TargetApplicationVersionKey));
        } else {
            // Writing the text as a JSON string quotes it and escapes control characters, which
            // keeps it on one log line. The replace handler keeps invalid UTF-8 from throwing.
            const std::string shown =
                nlohmann::json(application).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            engine::Log::Warning(fmt::format(
                "ConfigValuesService - The application version {} is not a version, built-in values are used", shown));
        }
    }
    return false;
}

// `remote` returns an optional, and empty sends the key on to the table; `builtIn` returns a value
// or throws. A throw leaves the cache as it was, so the next read of that key goes through all the
// steps again.
template <class T, class Remote, class Builtin>
T ConfigValuesService::Read(Cache<T>& cache, std::string_view key, Remote remote, Builtin builtIn) {
    // A hit returns before the gate is asked, so a gate that closes later does not change it. The
    // cache compares with std::less<>, which lets the lookup take a string_view without building a
    // string.
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    std::optional<T> value;
    if (UseRemoteValues()) {
        const sdk::ConfigValue remoteValue = Sdk().GetValue(key);
        // A key that has no value at all in the SDK falls back to the table, which then has to know it.
        if (remoteValue.Source != sdk::ValueSource::Static)
            value = remote(remoteValue);
    }
    // Still empty if the gate is closed, the SDK has no value for the key, or the remote reader
    // refused the value.
    if (!value)
        value = builtIn(BuiltIn(key));
    // A fallback is stored like a remote value. Its warning is therefore not repeated, and a
    // corrected remote value has no effect on this type of read.
    cache.emplace(std::string(key), *value);
    return *value;
}

// The remote reader here cannot refuse a value: even an empty remote text is returned in place of
// the built-in one.
std::string ConfigValuesService::GetStringValue(std::string_view key) {
    return Read(
        stringValues_, key, [](const sdk::ConfigValue& value) { return std::optional(value.StringValue); },
        [](const RemoteConfigDefaultValue& value) { return conv::ToText(value); });
}

std::int64_t ConfigValuesService::GetLongValue(std::string_view key) {
    return Read(
        longValues_, key,
        [&](const sdk::ConfigValue& value) {
            const auto read = value.LongValue();
            if (!read)
                WarnUnreadable(key, "a 64-bit integer");
            return read;
        },
        [key](const RemoteConfigDefaultValue& value) { return conv::ToInt64(key, value); });
}

std::int32_t ConfigValuesService::GetIntValue(std::string_view key) {
    return Read(
        intValues_, key,
        [&](const sdk::ConfigValue& value) -> std::optional<std::int32_t> {
            const auto wide = value.LongValue();
            if (!wide) {
                WarnUnreadable(key, "an integer");
                return std::nullopt;
            }
            // The limit applies to this getter alone: 4294967296 is a usable remote value for
            // GetLongValue but falls back to the table here.
            if (*wide < std::numeric_limits<std::int32_t>::min() || *wide > std::numeric_limits<std::int32_t>::max()) {
                WarnUnreadable(key, "a 32-bit integer");
                return std::nullopt;
            }
            return static_cast<std::int32_t>(*wide);
        },
        [key](const RemoteConfigDefaultValue& value) { return conv::ToInt32(key, value); });
}

double ConfigValuesService::GetDoubleValue(std::string_view key) {
    return Read(
        doubleValues_, key,
        [&](const sdk::ConfigValue& value) {
            const auto read = sdk::ParseInvariantDouble(value.StringValue);
            if (!read)
                WarnUnreadable(key, "a number");
            return read;
        },
        [key](const RemoteConfigDefaultValue& value) { return conv::ToDouble(key, value); });
}

bool ConfigValuesService::GetBoolValue(std::string_view key) {
    return Read(
        boolValues_, key,
        [&](const sdk::ConfigValue& value) {
            const auto read = value.BooleanValue();
            // Tests whether a value is present, not what it is: a remote false passes and is
            // returned as false.
            if (!read)
                WarnUnreadable(key, "a boolean");
            return read;
        },
        [key](const RemoteConfigDefaultValue& value) { return conv::ToBoolean(key, value); });
}

void ConfigValuesService::InitializeDefaultValue() {
    if (!defaultValuesService_)
        throw framework::NullReferenceException("ConfigValuesService has no built-in values");
    sdk::RemoteConfigDefaults defaults;
    const RemoteConfigDefaultValues& table = defaultValuesService_->DefaultsValues();
    defaults.reserve(table.Count());
    for (const auto& entry : table) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Only 32-bit integers change type on the way; widening keeps their value.
                if constexpr (std::is_same_v<V, std::int32_t>)
                    defaults.emplace_back(entry.first, static_cast<std::int64_t>(v));
                else
                    defaults.emplace_back(entry.first, v);
            },
            entry.second);
    }
    Sdk().SetDefaults(defaults);
}

}  // namespace data
