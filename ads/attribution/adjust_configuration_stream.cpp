/*
 * Builds an attribution configuration from the configuration asset each time a start request
 * arrives. Describe maps every request to GetAdjustConfig, which picks the environment from the
 * package identifier and reads the token and secret numbers. A failure becomes a log line and an
 * empty sequence, so later requests are still served.
 */
#include "ads/attribution/adjust_configuration_stream.h"

#include <cstdint>
#include <exception>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"
#include "platform/sdk/invariant_number.h"

namespace ads {

// The key is copied into both the message and the member, so the exception does not depend on the
// storage behind the view.
AdjustConfigurationException::AdjustConfigurationException(std::string_view key)
    : std::runtime_error("The attribution setting \"" + std::string(key) + "\" is not a decimal 64-bit integer"),
      key_(key) {}

sdk::AttributionConfig AdjustConfigurationStream::GetAdjustConfig() const {
    const std::string& identifier = engine::Application::Identifier();
    const bool sandbox =
        identifier.find("stage") != std::string::npos || identifier.find("preprod") != std::string::npos;
    sdk::AttributionConfig config(
        configAsset_->GetString(std::string(ADJUST_APP_TOKEN_KEY)),
        sandbox ? sdk::AttributionEnvironment::Sandbox : sdk::AttributionEnvironment::Production, false);
    config.LogLevel = sdk::AttributionLogLevel::Info;
    config.SendInBackground = false;
    config.EventBufferingEnabled = false;
    config.LaunchDeferredDeeplink = false;

    // Turns a missing result of the parse into an exception that carries the key, so a bad setting
    // is never replaced by a number such as 0.
    const auto number = [this](std::string_view key) {
        const std::optional<std::int64_t> value = sdk::ParseInvariantInt64(configAsset_->GetString(std::string(key)));
        if (!value)
            throw AdjustConfigurationException(key);
        return *value;
    };
    // All five numbers are read before any is applied. The first bad key in this order ends the
    // build and is the one reported.
    const std::int64_t secretId = number(ADJUST_APP_SECRET_ID_KEY);
    const std::int64_t info1 = number(ADJUST_APP_SECRET_LONG1_KEY);
    const std::int64_t info2 = number(ADJUST_APP_SECRET_LONG2_KEY);
    const std::int64_t info3 = number(ADJUST_APP_SECRET_LONG3_KEY);
    const std::int64_t info4 = number(ADJUST_APP_SECRET_LONG4_KEY);
    config.SetAppSecret(secretId, info1, info2, info3, info4);
    return config;
}

rx::Observable<sdk::AttributionConfig> AdjustConfigurationStream::Describe() {
    return rx::From(wantToInitializeAttribution_)
        .SelectMany([this](const gameplay::WantToInitializeAttributionInfo&) -> rx::Observable<sdk::AttributionConfig> {
            try {
                // The call stays inside the try block, so a failure affects this request alone and
                // the next one reads the asset again.
                return rx::Return(GetAdjustConfig());
            } catch (const std::exception& error) {
                // The request is dropped: the SDK does not start and the step does not answer. The error stays
                // here rather than reaching the code that sent the request, and its text names keys only.
                engine::Log::Error(std::string("AdjustConfigurationStream - The attribution configuration cannot be "
                                               "built: ") +
                                   error.what());
                return rx::Empty<sdk::AttributionConfig>();
            }
        });
}

}  // namespace ads
