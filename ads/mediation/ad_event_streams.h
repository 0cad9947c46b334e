#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ads/mediation/mediation_sdk_access.h"
#include "platform/di/injection.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/timed.h"
#include "platform/sdk/mediation_sdk.h"

// The mediation SDK's callbacks as streams, one class per callback. They are one family: each row of the table
// below names the interface, the SDK callback that feeds it, what the stream passes on (nothing but the event,
// or the SDK's error text) and, for some, a keyboard key that emulates the callback while debugging.

namespace ads {

// Banner events.
class IAdBannerClickedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdBannerErrorStream : public virtual rx::IObservable<std::string> {};
class IAdBannerLoadedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdBannerShownStream : public virtual rx::IObservable<rx::Unit> {};
// Interstitial events.
class IAdInterstitialCachedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdInterstitialClickedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdInterstitialErrorStream : public virtual rx::IObservable<std::string> {};
class IAdInterstitialHiddenStream : public virtual rx::IObservable<rx::Unit> {};
class IAdInterstitialShownStream : public virtual rx::IObservable<rx::Unit> {};
// Rewarded-video events.
class IAdRewardedClickedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdRewardedCompletedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdRewardedErrorStream : public virtual rx::IObservable<std::string> {};
class IAdRewardedFetchErrorStream : public virtual rx::IObservable<std::string> {};
class IAdRewardedFetchedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdRewardedHiddenStream : public virtual rx::IObservable<rx::Unit> {};
class IAdRewardedShownStream : public virtual rx::IObservable<rx::Unit> {};

namespace event_rows {

// What a row passes on: the event alone (the callback's ad unit, banner height, reward label and amount are
// dropped) or the error text, the callback's argument after the ad unit.
struct UnitPayload {
    template <class... Args>
    static rx::Unit Payload(const Args&...) {
        return {};
    }
    static rx::Unit Emulated() { return {}; }
};
struct ErrorTextPayload {
    static std::string Payload(const std::string& /*adUnitId*/, const std::string& error) { return error; }
    static std::string Emulated() { return "Emulated Error"; }
};

struct NoKey {
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::None;
};

// clang-format off
struct AdBannerClicked : UnitPayload, NoKey {
    using Interface = IAdBannerClickedStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnAdClickedEvent; }
};
struct AdBannerError : ErrorTextPayload, NoKey {
    using Interface = IAdBannerErrorStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnAdFailedEvent; }
};
struct AdBannerLoaded : UnitPayload, NoKey {
    using Interface = IAdBannerLoadedStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnAdLoadedEvent; }
};
// The SDK has no separate banner-shown callback: a loaded banner is on screen.
struct AdBannerShown : UnitPayload, NoKey {
    using Interface = IAdBannerShownStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnAdLoadedEvent; }
};
struct AdInterstitialCached : UnitPayload {
    using Interface = IAdInterstitialCachedStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::C;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnInterstitialLoadedEvent; }
};
struct AdInterstitialClicked : UnitPayload, NoKey {
    using Interface = IAdInterstitialClickedStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnInterstitialClickedEvent; }
};
struct AdInterstitialError : ErrorTextPayload {
    using Interface = IAdInterstitialErrorStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::E;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnInterstitialFailedEvent; }
};
struct AdInterstitialHidden : UnitPayload {
    using Interface = IAdInterstitialHiddenStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::H;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnInterstitialDismissedEvent; }
};
struct AdInterstitialShown : UnitPayload, NoKey {
    using Interface = IAdInterstitialShownStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnInterstitialShownEvent; }
};
struct AdRewardedClicked : UnitPayload, NoKey {
    using Interface = IAdRewardedClickedStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoClickedEvent; }
};
struct AdRewardedCompleted : UnitPayload {
    using Interface = IAdRewardedCompletedStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::R;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoReceivedRewardEvent; }
};
struct AdRewardedError : ErrorTextPayload {
    using Interface = IAdRewardedErrorStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::E;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoFailedToPlayEvent; }
};
struct AdRewardedFetchError : ErrorTextPayload, NoKey {
    using Interface = IAdRewardedFetchErrorStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoFailedEvent; }
};
struct AdRewardedFetched : UnitPayload {
    using Interface = IAdRewardedFetchedStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::F;
    // The pipeline starts with one value when the SDK already holds a video for the empty ad unit.
    static constexpr bool StartsWithLoadedVideo = true;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoLoadedEvent; }
};
struct AdRewardedHidden : UnitPayload {
    using Interface = IAdRewardedHiddenStream;
    static constexpr engine::KeyCode EmulationKey = engine::KeyCode::H;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoClosedEvent; }
};
struct AdRewardedShown : UnitPayload, NoKey {
    using Interface = IAdRewardedShownStream;
    static auto& Event(sdk::MediationSdk& sdk) { return sdk.OnRewardedVideoShownEvent; }
};
// clang-format on

}  // namespace event_rows

// One member of the family. The pipeline is built at the first subscription and kept; every subscription to it
// adds its own handler to the SDK callback and removes it when disposed, so each subscriber receives every
// callback that comes while it is subscribed and nothing from before: nothing is buffered, nothing ends.
//
// In debug builds a row with an emulation key also polls the keyboard every frame from the subscription on, and
// emits in each frame in which the key went down. Release builds have no keyboard path into the SDK's events.
template <class Row>
class MediationEventStream : public Row::Interface {
public:
    using T = typename Row::Interface::ObservedType;
    using Contracts = di::Contracts<typename Row::Interface>;

    MediationEventStream() = default;
    explicit MediationEventStream(std::shared_ptr<sdk::MediationSdk> mediationSdk)
        : mediationSdk_(std::move(mediationSdk)) {}

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) final {
        if (!stream_)
            stream_ = Build();
        return stream_.Source()->Subscribe(std::move(observer));
    }

private:
    rx::Observable<T> Build() const {
        std::shared_ptr<sdk::MediationSdk> sdk = SdkOrDefault(mediationSdk_);
        rx::Observable<T> pipeline = rx::Create<T>([sdk](rx::ObserverPtr<T> observer) {
            return Row::Event(*sdk).AddHandler(
                [observer](const auto&... arguments) { observer->OnNext(Row::Payload(arguments...)); });
        });
        if constexpr (Row::EmulationKey != engine::KeyCode::None) {
            if (engine::Application::IsDebugBuild()) {
                pipeline =
                    pipeline.Merge(rx::EveryUpdate()
                                       .Where([](std::int64_t) { return engine::Input::GetKeyDown(Row::EmulationKey); })
                                       .Select([](std::int64_t) { return Row::Emulated(); }));
            }
        }
        if constexpr (requires { Row::StartsWithLoadedVideo; }) {
            if (sdk->HasRewardedVideo(""))
                pipeline = pipeline.StartWith(T{});
        }
        return pipeline;
    }

    rx::Observable<T> stream_;

    DI_INJECT(di::Optional(mediationSdk_))
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
};

// clang-format off
class AdBannerClickedStream final : public MediationEventStream<event_rows::AdBannerClicked> { using MediationEventStream::MediationEventStream; };
class AdBannerErrorStream final : public MediationEventStream<event_rows::AdBannerError> { using MediationEventStream::MediationEventStream; };
class AdBannerLoadedStream final : public MediationEventStream<event_rows::AdBannerLoaded> { using MediationEventStream::MediationEventStream; };
class AdBannerShownStream final : public MediationEventStream<event_rows::AdBannerShown> { using MediationEventStream::MediationEventStream; };
class AdInterstitialCachedStream final : public MediationEventStream<event_rows::AdInterstitialCached> { using MediationEventStream::MediationEventStream; };
class AdInterstitialClickedStream final : public MediationEventStream<event_rows::AdInterstitialClicked> { using MediationEventStream::MediationEventStream; };
class AdInterstitialErrorStream final : public MediationEventStream<event_rows::AdInterstitialError> { using MediationEventStream::MediationEventStream; };
class AdInterstitialHiddenStream final : public MediationEventStream<event_rows::AdInterstitialHidden> { using MediationEventStream::MediationEventStream; };
class AdInterstitialShownStream final : public MediationEventStream<event_rows::AdInterstitialShown> { using MediationEventStream::MediationEventStream; };
class AdRewardedClickedStream final : public MediationEventStream<event_rows::AdRewardedClicked> { using MediationEventStream::MediationEventStream; };
class AdRewardedCompletedStream final : public MediationEventStream<event_rows::AdRewardedCompleted> { using MediationEventStream::MediationEventStream; };
class AdRewardedErrorStream final : public MediationEventStream<event_rows::AdRewardedError> { using MediationEventStream::MediationEventStream; };
class AdRewardedFetchErrorStream final : public MediationEventStream<event_rows::AdRewardedFetchError> { using MediationEventStream::MediationEventStream; };
class AdRewardedFetchedStream final : public MediationEventStream<event_rows::AdRewardedFetched> { using MediationEventStream::MediationEventStream; };
class AdRewardedHiddenStream final : public MediationEventStream<event_rows::AdRewardedHidden> { using MediationEventStream::MediationEventStream; };
class AdRewardedShownStream final : public MediationEventStream<event_rows::AdRewardedShown> { using MediationEventStream::MediationEventStream; };
// clang-format on

}  // namespace ads
