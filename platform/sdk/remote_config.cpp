/*
 * Fetches a key-value document from a configured address, keeps it aside, and serves its values
 * once Activate is called, falling back to the defaults. FetchAsync registers a fetch under a
 * sequence number, and its outcome, whether transfer, cached answer or refusal, goes through
 * Finish, which stores the values and tells the subscribers. Activate moves the stored values into
 * use and GetValue reads them. Values are kept as text, defaults included, and parsed when asked
 * for. Callbacks hold a plain this, so the destructor disposes what is still in flight.
 */
#include "platform/sdk/remote_config.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/data_asset.h"
#include "platform/engine/log.h"
#include "platform/engine/network.h"
#include "platform/json/json_fields.h"
#include "platform/rx/rx.h"
#include "platform/sdk/invariant_number.h"
#include "platform/sdk/remote_config_document.h"
#include "platform/sdk/web_remote_config_fetcher.h"

namespace sdk {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The scheme of an address with "://", lower case; empty when it has none.
std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find("://");
    return colon == std::string_view::npos ? std::string() : Lower(url.substr(0, colon));
}

// Gives subscribers one error type: a FetchError passes as it is, another std::exception is
// rewrapped with its message, and anything else gets a fixed text. The pointer must not be null,
// as rethrowing a null one is undefined.
std::exception_ptr AsFetchError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FetchError&) {
        return std::current_exception();
    } catch (const std::exception& problem) {
        return std::make_exception_ptr(FetchError(problem.what()));
    } catch (...) {
        return std::make_exception_ptr(FetchError("The fetch failed"));
    }
}

std::string DefaultText(const RemoteConfigDefault& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The bool case has to come before the last branch, where true would become 1; the
            // double case avoids std::to_string, which fixes six decimals and follows the locale.
            if constexpr (std::is_same_v<V, std::string>)
                return v;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, double>)
                return FormatInvariantDouble(v);
            else
                return std::to_string(v);
        },
        value);
}

}  // namespace

// --- Values --------------------------------------------------------------------------------------------------

std::optional<std::int64_t> ConfigValue::LongValue() const {
    if (Source == ValueSource::Static)
        return std::nullopt;
    return ParseInvariantInt64(StringValue);
}

std::optional<std::int32_t> ConfigValue::IntValue() const {
    const auto value = LongValue();
    // A number beyond 32 bits gives nothing rather than a wrapped value: 2147483647 passes,
    // 2147483648 does not.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<double> ConfigValue::DoubleValue() const {
    if (Source == ValueSource::Static)
        return std::nullopt;
    return ParseInvariantDouble(StringValue);
}

std::optional<bool> ConfigValue::BooleanValue() const {
    if (Source == ValueSource::Static)
        return std::nullopt;
    // Case is ignored but spaces are not trimmed, so YES is true while the same word after a space
    // gives nothing, as does 2.
    const std::string lower = Lower(StringValue);
    if (lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on")
        return true;
    if (lower == "0" || lower == "false" || lower == "f" || lower == "no" || lower == "n" || lower == "off")
        return false;
    return std::nullopt;
}

// --- Settings --------------------------------------------------------------------------------------------------

RemoteConfigSettings LoadRemoteConfigSettings(std::string_view relativePath) {
    RemoteConfigSettings settings;
    try {
        // The error_code form of exists reports a failed check as false instead of throwing, so it
        // is treated as an absent file: default settings, with no log entry.
        std::error_code error;
        if (!std::filesystem::exists(engine::DataAssets::FullPath(relativePath), error))
            return settings;
        const nlohmann::json asset = engine::DataAssets::ReadJson(relativePath);
        json::ReadMember(asset, "fetchUrl", settings.FetchUrl, json::Optional);
    } catch (const std::exception& problem) {
        engine::Log::Error(
            fmt::format("Remote config settings could not be read, nothing will be fetched : {}", problem.what()));
        return {};
    }
    return settings;
}

// --- The SDK ---------------------------------------------------------------------------------------------------

struct RemoteConfig::Fetch {
    // Replays its one result, so a subscriber that comes after the fetch has ended still learns
    // the outcome.
    std::shared_ptr<rx::ReplaySubject<rx::Unit>> outcome = std::make_shared<rx::ReplaySubject<rx::Unit>>(1);
    rx::Subscription subscription;
};

RemoteConfig::RemoteConfig(std::shared_ptr<IRemoteConfigFetcher> fetcher, RemoteConfigSettings settings)
    : fetcher_(std::move(fetcher)), settings_(std::move(settings)) {
    if (!fetcher_)
        throw std::invalid_argument("RemoteConfig needs a fetcher");
}

RemoteConfig::~RemoteConfig() {
    // The map is emptied before the disposals, so a callback set off by one finds no entry in
    // Finish and stops there. Subscribers of these fetches get neither a value nor an error from
    // here.
    auto inFlight = std::move(inFlight_);
    inFlight_.clear();
    for (auto& [sequence, fetch] : inFlight) {
        if (fetch->subscription)
            fetch->subscription->Dispose();
    }
}

std::shared_ptr<RemoteConfig> RemoteConfig::DefaultInstance() {
    // The fetcher takes the shared web client while this is made, so the client outlives the instance at exit.
    static const std::shared_ptr<RemoteConfig> instance =
        std::make_shared<RemoteConfig>(std::make_shared<WebRemoteConfigFetcher>(), LoadRemoteConfigSettings());
    return instance;
}

void RemoteConfig::SetDefaults(const RemoteConfigDefaults& defaults) {
    // Built aside and then put in place whole: keys missing from the new set are gone, and an
    // exception on the way leaves the old defaults.
    Values values;
    for (const auto& [key, value] : defaults)
        values.insert_or_assign(key, DefaultText(value));
    defaults_ = std::move(values);
}

rx::Observable<rx::Unit> RemoteConfig::FetchAsync(std::chrono::nanoseconds maxCacheAge) {
    rx::IMainThreadScheduler& mainThread = rx::MainThread();
    const std::uint64_t sequence = ++nextSequence_;
    auto fetch = std::make_shared<Fetch>();
    inFlight_.emplace(sequence, fetch);
    auto outcome = fetch->outcome->AsObservable();

    // Answers that need no transfer still arrive in a later frame, as a transfer's would.
    auto finishLater = [&](std::exception_ptr error) {
        fetch->subscription = mainThread.Schedule(rx::TimeSpan::zero(),
                                                  [this, sequence, error] { Finish(sequence, error, std::nullopt); });
    };

    // With a limit of 1 h, a success 59 min ago answers without a transfer, one exactly 1 h ago
    // does not; a limit of zero skips the cache. A cached answer passes no values to Finish, so
    // the age still counts from the last stored document.
    if (lastSuccessAt_ && maxCacheAge > std::chrono::nanoseconds::zero() &&
        mainThread.Now() - *lastSuccessAt_ < maxCacheAge) {
        finishLater(nullptr);
        return outcome;
    }
    const std::string& url = settings_.FetchUrl;
    if (url.empty()) {
        finishLater(std::make_exception_ptr(FetchError("No remote configuration address is configured")));
        return outcome;
    }
    const std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        finishLater(std::make_exception_ptr(
            FetchError("The remote configuration address is not an http, https or file address")));
        return outcome;
    }
    if (scheme != "file" && engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
        finishLater(std::make_exception_ptr(FetchError("The internet is not reachable")));
        return outcome;
    }

    // Shared by the value and completion callbacks, which can outlive this call. Only the first
    // document counts, and completion without one is a failure.
    auto received = std::make_shared<bool>(false);
    auto subscription = fetcher_->Fetch(url).Subscribe(
        [this, sequence, received](const std::string& text) {
            if (*received)
                return;
            *received = true;
            RemoteConfigDocument document;
            try {
                document = ParseRemoteConfigDocument(text);
            } catch (const RemoteConfigDocumentError& problem) {
                Finish(sequence, std::make_exception_ptr(FetchError(problem.what())), std::nullopt);
                return;
            }
            for (const auto& key : document.IgnoredKeys) {
                engine::Log::Warning(fmt::format(
                    "Remote config : the value of key {} is not a text, a number or a boolean, it is ignored",
                    nlohmann::json(key).dump()));
            }
            Finish(sequence, nullptr, std::move(document.Values));
        },
        [this, sequence](std::exception_ptr error) { Finish(sequence, AsFetchError(error), std::nullopt); },
        [this, sequence, received] {
            if (!*received)
                Finish(sequence, std::make_exception_ptr(FetchError("The fetch ended without a document")),
                       std::nullopt);
        });
    // A fetcher that answered inside Subscribe has finished already.
    if (inFlight_.count(sequence) != 0)
        fetch->subscription = std::move(subscription);
    return outcome;
}

void RemoteConfig::Finish(std::uint64_t sequence, std::exception_ptr error, std::optional<Values> values) {
    const auto found = inFlight_.find(sequence);
    if (found == inFlight_.end())
        return;
    // Holds the fetch beyond the erase, which drops the map's reference. The entry goes before the
    // subscribers are told, so a second signal for this sequence is ignored.
    const std::shared_ptr<Fetch> fetch = found->second;
    inFlight_.erase(found);
    if (error) {
        lastFetch_ = LastFetchStatus::Failure;
        fetch->outcome->OnError(error);
        return;
    }
    // Fetches can overtake each other: if 2 has been stored and 1 arrives late, 1 > 2 fails and
    // its older values are dropped, though its subscribers still see success.
    if (values && sequence > storedSequence_) {
        fetched_ = std::move(*values);
        storedSequence_ = sequence;
        lastSuccessAt_ = rx::MainThread().Now();
    }
    lastFetch_ = LastFetchStatus::Success;
    fetch->outcome->OnNext(rx::Unit{});
    fetch->outcome->OnCompleted();
}

bool RemoteConfig::Activate() {
    if (!fetched_)
        return false;
    // The new values replace the active map whole, so a key gone from the document falls back to
    // its default. The reset is needed because a moved-from optional still counts as filled;
    // without it the next Activate would return true with nothing new.
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    // Values fetched but not yet activated are not consulted here.
    if (const auto found = active_.find(key); found != active_.end())
        return {found->second, ValueSource::Remote};
    if (const auto found = defaults_.find(key); found != defaults_.end())
        return {found->second, ValueSource::Default};
    return {};
}

}  // namespace sdk
