#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/time.h"

// The remote-configuration SDK: defaults set by the program, values fetched from the operator's server as one
// JSON document of keys to values, and the active values that reads answer from once the fetched ones are
// activated. Main thread only. See docs/remote_config.md.

namespace sdk {

// A fetch that brought no usable document: no address, no network, the transfer failed, the server answered
// with an error status, or the document could not be read.
class FetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gets the text at an address. The observable sends the request when subscribed and delivers, on the main
// thread, the whole text once and then the end, or a FetchError; releasing the subscription cancels the
// request. Tests replace the network with a scripted fetcher.
class IRemoteConfigFetcher {
public:
    virtual ~IRemoteConfigFetcher() = default;
    virtual rx::Observable<std::string> Fetch(const std::string& url) = 0;
};

// Where the document comes from: an http://, https:// or file:// address (a file:// address names a file of
// the read-only assets folder). Empty: no address, and every fetch fails.
struct RemoteConfigSettings {
    std::string FetchUrl;
    bool operator==(const RemoteConfigSettings&) const = default;
};

// The program's settings asset of the SDK, read from the read-only assets folder: {"fetchUrl": "..."}.
inline constexpr std::string_view kRemoteConfigSettingsAsset = "config/remote_config.json";

// The settings of the asset at `relativePath`. A missing asset gives no address; an asset that cannot be read
// is logged as an error and gives no address as well, so the program runs on its defaults.
RemoteConfigSettings LoadRemoteConfigSettings(std::string_view relativePath = kRemoteConfigSettingsAsset);

// Where a value came from.
enum class ValueSource {
    Static,   // neither fetched and activated nor a default: there is no value
    Default,  // the program's default
    Remote,   // fetched and activated
};

// A key's value as text, with the SDK's typed readings of it. A reading that does not fit its type is empty,
// and so is every reading of a static value.
struct ConfigValue {
    std::string StringValue;
    ValueSource Source = ValueSource::Static;

    // Decimal digits with an optional sign (white space around allowed), within 64 bits.
    std::optional<std::int64_t> LongValue() const;
    // LongValue within 32 bits.
    std::optional<std::int32_t> IntValue() const;
    // A finite number in the invariant form (ParseInvariantDouble).
    std::optional<double> DoubleValue() const;
    // "1", "true", "t", "yes", "y", "on" or "0", "false", "f", "no", "n", "off", in any letter case.
    std::optional<bool> BooleanValue() const;

    bool operator==(const ConfigValue&) const = default;
};

// A default as the program hands it over. Numbers become text in the invariant form.
using RemoteConfigDefault = std::variant<std::string, std::int64_t, double, bool>;
using RemoteConfigDefaults = std::vector<std::pair<std::string, RemoteConfigDefault>>;

// How the last fetch that finished went.
enum class LastFetchStatus { NoFetchYet, Success, Failure };

class RemoteConfig {
public:
    explicit RemoteConfig(std::shared_ptr<IRemoteConfigFetcher> fetcher, RemoteConfigSettings settings = {});
    // Fetches still running are cancelled; nothing they bring arrives.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The program's instance: it fetches through the engine's web requests, with the settings of the settings
    // asset, read when it is first asked for.
    static std::shared_ptr<RemoteConfig> DefaultInstance();

    const RemoteConfigSettings& Settings() const { return settings_; }
    void SetSettings(RemoteConfigSettings settings) { settings_ = std::move(settings); }

    // Replaces the defaults.
    void SetDefaults(const RemoteConfigDefaults& defaults);

    // Starts a fetch now, unless the last successful fetch is younger than `maxCacheAge` (zero accepts no cached
    // result). The result emits once and ends when the fetched values are stored, or fails with a FetchError;
    // it replays its outcome to late subscribers, always on the main thread and never inside this call.
    // Releasing the subscription does not stop the fetch: what it brings is stored all the same. Fetched
    // values wait for Activate; a fetch that finishes after a newer one has stored its values is dropped.
    // Needs a running frame loop.
    rx::Observable<rx::Unit> FetchAsync(std::chrono::nanoseconds maxCacheAge);

    // Makes the values of the last successful fetch the active ones, replacing the previous active values
    // whole. False when no fetched values were waiting.
    bool Activate();

    // The active value of the key, else its default, else a static value.
    ConfigValue GetValue(std::string_view key) const;
    std::string GetString(std::string_view key) const { return GetValue(key).StringValue; }
    std::optional<std::int64_t> GetLong(std::string_view key) const { return GetValue(key).LongValue(); }
    std::optional<std::int32_t> GetInt(std::string_view key) const { return GetValue(key).IntValue(); }
    std::optional<double> GetDouble(std::string_view key) const { return GetValue(key).DoubleValue(); }
    std::optional<bool> GetBool(std::string_view key) const { return GetValue(key).BooleanValue(); }

    LastFetchStatus LastFetch() const { return lastFetch_; }
    // Fetches started and not yet finished.
    std::size_t FetchesInFlight() const { return inFlight_.size(); }

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    struct Fetch;

    void Finish(std::uint64_t sequence, std::exception_ptr error, std::optional<Values> values);

    std::shared_ptr<IRemoteConfigFetcher> fetcher_;
    RemoteConfigSettings settings_;
    Values defaults_;
    Values active_;
    std::optional<Values> fetched_;  // waiting for Activate
    std::optional<rx::TimeSpan> lastSuccessAt_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t storedSequence_ = 0;
    LastFetchStatus lastFetch_ = LastFetchStatus::NoFetchYet;
    std::map<std::uint64_t, std::shared_ptr<Fetch>> inFlight_;
};

}  // namespace sdk
