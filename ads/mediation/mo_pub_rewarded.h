#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/ad_event_streams.h"
#include "ads/mediation/mediation_sdk_access.h"
#include "contracts/ads/ad_initialized_stream.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/gameplay/startup_signals.h"
#include "framework/abstract_controller.h"
#include "framework/internet_available.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/rx/combining.h"
#include "platform/rx/connectable.h"
#include "platform/rx/creation.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/rx/timed.h"
#include "platform/sdk/mediation_sdk.h"

// The rewarded-video format: loading and showing, readiness, and one tagged result per show request. All three
// are generic over the source tag, the enumeration that says why a video was asked for.

namespace ads {

// Loads a rewarded video when the game asks for a fetch and none is loaded, and shows the loaded one when an
// offer asks for it, from the first completed SDK start on, taking up both requests afresh after every later
// start. Requests made while the internet is unreachable are dropped. A show request that cannot be served
// (dropped offline, or nothing loaded) is reported as refused, so that the offer still gets a result.
template <class TSource>
class MoPubRewardedController final : public di::IInitializable,
                                      public di::IDisposable,
                                      public IAdRewardedShowRefusedStream {
public:
    using Contracts = di::Contracts<IAdRewardedShowRefusedStream>;

    MoPubRewardedController() : disposable_(std::make_shared<rx::CompositeDisposable>()) {}

    void Initialize() override {
        sdk_ = SdkOrDefault(mediationSdk_);
        rx::Observable<rx::Unit> started = rx::From(adInitializedStream_);

        disposable_->Add(started.SelectLatest([this](const rx::Unit&) { return rx::From(wantToFetchRewardedStream_); })
                             .Subscribe([this](const rx::Unit&) {
                                 if (framework::InternetReachableHelper::IsInternetConnected())
                                     TryToFetch();
                             }));

        disposable_->Add(started.SelectLatest([this](const rx::Unit&) { return rx::From(wantToShowRewardedStream_); })
                             .Subscribe([this](const TSource&) {
                                 const bool shown =
                                     framework::InternetReachableHelper::IsInternetConnected() && TryToShow();
                                 if (!shown)
                                     refused_.OnNext(rx::Unit{});
                             }));
    }

    void Dispose() override { disposable_->Dispose(); }

    void TryToFetch() {
        if (sdk_->HasRewardedVideo(RewardedAdUnit()))
            return;
        sdk_->RequestRewardedVideo(RewardedAdUnit(), {}, "", "", sdk::LatLongSentinel, sdk::LatLongSentinel, "");
    }

    // Shows the loaded video; false when none is loaded.
    bool TryToShow() {
        if (!sdk_->HasRewardedVideo(RewardedAdUnit()))
            return false;
        sdk_->ShowRewardedVideo(RewardedAdUnit(), "");
        return true;
    }

    // The refused show requests.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return refused_.Subscribe(std::move(observer));
    }

private:
    const std::string& RewardedAdUnit() const { return moPubAdUnits_->Value().rewardedAdUnit; }

    const std::shared_ptr<rx::CompositeDisposable> disposable_;
    rx::Subject<rx::Unit> refused_;
    std::shared_ptr<sdk::MediationSdk> sdk_;

    DI_INJECT(adInitializedStream_, wantToFetchRewardedStream_, wantToShowRewardedStream_, moPubAdUnits_,
              di::Optional(mediationSdk_))
    std::shared_ptr<IAdInitializedStream> adInitializedStream_;
    std::shared_ptr<IWantToFetchRewardedStream> wantToFetchRewardedStream_;
    std::shared_ptr<IWantToShowRewardedStream<TSource>> wantToShowRewardedStream_;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<MoPubAdUnits>> moPubAdUnits_;
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
};

// Whether a rewarded video can be offered now: false until the first SDK start has completed; then true while a
// video has loaded since the last show request and the internet is reachable. Every show request makes it false
// until the next load, whether or not anything was shown.
template <class TSource>
class MoPubIsRewardedVideoReadyController final : public framework::AbstractController,
                                                  public IAdIsRewardedVideoReadyController,
                                                  public IAdIsRewardedVideoReadyStream {
public:
    using Contracts = di::Contracts<IAdIsRewardedVideoReadyController, IAdIsRewardedVideoReadyStream>;

    MoPubIsRewardedVideoReadyController() : isRewardedVideoReady_(false) {}

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsRewardedVideoReady() const override {
        return isRewardedVideoReady_.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<bool> observer) override {
        return isRewardedVideoReady_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(adInitializedStream_).First().Subscribe([this](const gameplay::AdInitializedInfo&) {
            Disposable->Add(rx::From(adRewardedFetchedStream_).Subscribe([this](const rx::Unit&) {
                isFetched_ = true;
                UpdateReachability();
            }));
            Disposable->Add(rx::From(internetAvailableController_->InternetAvailable()).Subscribe([this](bool) {
                UpdateReachability();
            }));
            Disposable->Add(rx::From(wantToShowRewardedStream_).Subscribe([this](const TSource&) {
                isFetched_ = false;
                UpdateReachability();
            }));
        }));
    }

private:
    void UpdateReachability() {
        isRewardedVideoReady_.SetValue(internetAvailableController_->InternetAvailable()->Value() && isFetched_);
    }

    rx::ReactiveProperty<bool> isRewardedVideoReady_;
    bool isFetched_ = false;

    DI_INJECT(adRewardedFetchedStream_, wantToShowRewardedStream_, internetAvailableController_, adInitializedStream_)
    std::shared_ptr<IAdRewardedFetchedStream> adRewardedFetchedStream_;
    std::shared_ptr<IWantToShowRewardedStream<TSource>> wantToShowRewardedStream_;
    std::shared_ptr<framework::IInternetAvailableController> internetAvailableController_;
    std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>> adInitializedStream_;
};

// At most one result per show request, tagged with the request's source: the first of the reward (Completed),
// a failure to play (Error), a refusal of the request (Error, in the next frame) and the close (Skipped, 2
// seconds of unscaled time later, so a reward that comes just after the close still wins). A newer show request
// abandons an open one without a result.
//
// One shared pipeline, built and connected at the first subscription; later subscribers attach to it, and every
// subscriber sees the same results in the same order. The stream owns the connection: a subscriber that leaves
// takes only its own subscription with it, and the connection ends when the container disposes the stream.
template <class TSource>
class AdRewardedResultStream final : public IAdRewardedResultStream<TSource>, public di::IDisposable {
public:
    using Contracts = di::Contracts<IAdRewardedResultStream<TSource>>;
    using Result = AdRewardedResult<TSource>;

    static constexpr std::chrono::seconds SkippedDelay{2};

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<Result> observer) override {
        if (!stream_) {
            rx::ConnectableObservable<Result> published = Build().Publish();
            stream_ = published;
            rx::Subscription subscription = stream_.Source()->Subscribe(std::move(observer));
            connection_ = published.Connect();
            return subscription;
        }
        return stream_.Source()->Subscribe(std::move(observer));
    }

    void Dispose() override {
        if (auto connection = std::exchange(connection_, nullptr))
            connection->Dispose();
    }

private:
    rx::Observable<Result> Build() const {
        auto completed = rx::From(adRewardedCompletedStream_);
        auto failed = rx::From(adRewardedErrorStream_);
        auto hidden = rx::From(adRewardedHiddenStream_);
        auto refused = rx::From(adRewardedShowRefusedStream_);
        return rx::From(wantToShowRewardedStream_).SelectLatest([=](const TSource& source) {
            return rx::Merge<Result>({completed.Select([source](const rx::Unit&) {
                                          return Result{source, AdRewardedResultType::Completed};
                                      }),
                                      failed.Select([source](const std::string&) {
                                          return Result{source, AdRewardedResultType::Error};
                                      }),
                                      // Next frame: the offer is still busy with the request that was just refused.
                                      refused.DelayFrame(1).Select([source](const rx::Unit&) {
                                          return Result{source, AdRewardedResultType::Error};
                                      }),
                                      hidden.DelayUnscaled(SkippedDelay).Select([source](const rx::Unit&) {
                                          return Result{source, AdRewardedResultType::Skipped};
                                      })})
                .Take(1);
        });
    }

    rx::Observable<Result> stream_;
    rx::Subscription connection_;

    DI_INJECT(adRewardedCompletedStream_, adRewardedErrorStream_, adRewardedHiddenStream_, wantToShowRewardedStream_,
              adRewardedShowRefusedStream_)
    std::shared_ptr<IAdRewardedCompletedStream> adRewardedCompletedStream_;
    std::shared_ptr<IAdRewardedErrorStream> adRewardedErrorStream_;
    std::shared_ptr<IAdRewardedHiddenStream> adRewardedHiddenStream_;
    std::shared_ptr<IWantToShowRewardedStream<TSource>> wantToShowRewardedStream_;
    std::shared_ptr<IAdRewardedShowRefusedStream> adRewardedShowRefusedStream_;
};

}  // namespace ads
