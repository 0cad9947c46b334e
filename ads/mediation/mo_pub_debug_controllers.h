/*
 * Logs the life of SDK event streams: subscription, values, errors, end and cancellation. Each
 * controller hands its start stream to the shared base, which waits for one start and then calls
 * back into SubscribeStreams. That override passes its streams to Follow, which wraps each in
 * DebugLog and subscribes to it. The wait and the followed streams share one composite, so a
 * single Dispose ends them together.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ads/mediation/ad_event_streams.h"
#include "contracts/gameplay/startup_signals.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"

// Controllers that log every SDK event of one format once the SDK has started, for debugging the layer on a
// device. They are built, and installed by MoPubRxInstaller::InstallDebugControllers, which nothing calls.

namespace ads {

// The source with every notification logged under `label`: "[label] OnSubscribe", "[label] OnNext(value)",
// "[label] OnError(message)", "[label] OnCompleted()" and "[label] OnCancel".
template <class T>
rx::Observable<T> DebugLog(const rx::Observable<T>& source, std::string label) {
    // Holds its own copy of the label, and each callback below copies this lambda in turn, so
    // logging still works after DebugLog has returned.
    auto line = [label](const std::string& what) { engine::Log::Info("[" + label + "] " + what); };
    return source.DoOnSubscribe([line] { line("OnSubscribe"); })
        .Do(
            [line](const T& value) {
                // Decided at compile time: text is printed through engine::Printable, while a
                // value of another type appears as "()", so the line reads "OnNext(())" and its
                // content is not shown.
                if constexpr (std::is_same_v<T, std::string>) {
                    line("OnNext(" + engine::Printable(value) + ")");
                } else {
                    line("OnNext(())");
                }
            },
            [line](std::exception_ptr error) {
                // An exception_ptr gives no direct access to its message, so the error is thrown
                // again and caught here; it does not leave this callback.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& problem) {
                    line(std::string("OnError(") + problem.what() + ")");
                } catch (...) {
                    // Something not derived from std::exception was thrown, so there is no message
                    // to print.
                    line("OnError()");
                }
            },
            [line] { line("OnCompleted()"); })
        .DoOnCancel([line] { line("OnCancel"); });
}

namespace detail {

// Waits for the first start, then follows each stream through the debug log. `Subscribe` is called with the
// composite once the SDK has started.
class MoPubDebugControllerBase : public di::IInitializable, public di::IDisposable {
public:
    // Before the first start this cancels the wait, so SubscribeStreams does not run; afterwards
    // it ends the followed streams, whose logs then show "OnCancel".
    void Dispose() override { disposable_->Dispose(); }

protected:
    MoPubDebugControllerBase() : disposable_(std::make_shared<rx::CompositeDisposable>()) {}

    void WaitForStart(const std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>>& adInitializedStream) {
        // First() ends the wait after one start. Without it, every restart would call
        // SubscribeStreams again and each later event would be logged once more per start. If the
        // start stream already holds a value, the callback can run inside this call, so the
        // injected streams must be in place before Initialize.
        disposable_->Add(rx::From(adInitializedStream).First().Subscribe([this](const gameplay::AdInitializedInfo&) {
            SubscribeStreams();
        }));
    }
    virtual void SubscribeStreams() = 0;

    // A template because each stream has its own interface and value type; rx::From brings them to
    // the observable that DebugLog takes.
    template <class TStream>
    void Follow(const std::shared_ptr<TStream>& stream, const std::string& fieldName) {
        // The observer does nothing with the value: subscribing is what makes the logging steps
        // run. For a unit value on "adBannerShownStream" the log reads "[DEBUG :
        // adBannerShownStream] OnNext(())".
        disposable_->Add(DebugLog(rx::From(stream), "DEBUG : " + fieldName).Subscribe([](const auto&) {}));
    }

private:
    const std::shared_ptr<rx::CompositeDisposable> disposable_;
};

}  // namespace detail

class MoPubBannerDebugController final : public detail::MoPubDebugControllerBase {
public:
    using Contracts = di::Contracts<>;
    // The base holds no stream of its own, so the injected one is handed over here.
    void Initialize() override { WaitForStart(adInitializedStream_); }

private:
    // Runs once, from the base's wait. A stream added to this class needs a field, an entry in
    // DI_INJECT and a Follow line here; the text is typed by hand and has to be kept in step with
    // the field.
    void SubscribeStreams() override {
        Follow(adBannerClickedStream_, "adBannerClickedStream");
        Follow(adBannerErrorStream_, "adBannerErrorStream");
        Follow(adBannerLoadedStream_, "adBannerLoadedStream");
        Follow(adBannerShownStream_, "adBannerShownStream");
    }

    DI_INJECT(adInitializedStream_, adBannerClickedStream_, adBannerErrorStream_, adBannerLoadedStream_,
              adBannerShownStream_)
    std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>> adInitializedStream_;
    std::shared_ptr<IAdBannerClickedStream> adBannerClickedStream_;
    std::shared_ptr<IAdBannerErrorStream> adBannerErrorStream_;
    std::shared_ptr<IAdBannerLoadedStream> adBannerLoadedStream_;
    std::shared_ptr<IAdBannerShownStream> adBannerShownStream_;
};

class MoPubInterstitialDebugController final : public detail::MoPubDebugControllerBase {
public:
    using Contracts = di::Contracts<>;
    void Initialize() override { WaitForStart(adInitializedStream_); }

private:
    // The streams are subscribed in this order, so their "OnSubscribe" lines appear in the log in
    // the same order.
    void SubscribeStreams() override {
        Follow(adInterstitialClickedStream_, "adInterstitialClickedStream");
        Follow(adInterstitialErrorStream_, "adInterstitialErrorStream");
        Follow(adInterstitialCachedStream_, "adInterstitialCachedStream");
        Follow(adInterstitialHiddenStream_, "adInterstitialHiddenStream");
        Follow(adInterstitialShownStream_, "adInterstitialShownStream");
    }

    DI_INJECT(adInitializedStream_, adInterstitialClickedStream_, adInterstitialErrorStream_,
              adInterstitialCachedStream_, adInterstitialHiddenStream_, adInterstitialShownStream_)
    std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>> adInitializedStream_;
    std::shared_ptr<IAdInterstitialClickedStream> adInterstitialClickedStream_;
    std::shared_ptr<IAdInterstitialErrorStream> adInterstitialErrorStream_;
    std::shared_ptr<IAdInterstitialCachedStream> adInterstitialCachedStream_;
    std::shared_ptr<IAdInterstitialHiddenStream> adInterstitialHiddenStream_;
    std::shared_ptr<IAdInterstitialShownStream> adInterstitialShownStream_;
};

class MoPubRewardedDebugController final : public detail::MoPubDebugControllerBase {
public:
    using Contracts = di::Contracts<>;
    void Initialize() override { WaitForStart(adInitializedStream_); }

private:
    // Fetch errors and other rewarded errors arrive on separate streams, so each is followed under
    // its own label.
    void SubscribeStreams() override {
        Follow(adRewardedClickedStream_, "adRewardedClickedStream");
        Follow(adRewardedErrorStream_, "adRewardedErrorStream");
        Follow(adRewardedFetchedStream_, "adRewardedFetchedStream");
        Follow(adRewardedFetchErrorStream_, "adRewardedFetchErrorStream");
        Follow(adRewardedCompletedStream_, "adRewardedCompletedStream");
        Follow(adRewardedHiddenStream_, "adRewardedHiddenStream");
        Follow(adRewardedShownStream_, "adRewardedShownStream");
    }

    DI_INJECT(adInitializedStream_, adRewardedClickedStream_, adRewardedErrorStream_, adRewardedFetchedStream_,
              adRewardedFetchErrorStream_, adRewardedCompletedStream_, adRewardedHiddenStream_, adRewardedShownStream_)
    std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>> adInitializedStream_;
    std::shared_ptr<IAdRewardedClickedStream> adRewardedClickedStream_;
    std::shared_ptr<IAdRewardedErrorStream> adRewardedErrorStream_;
    std::shared_ptr<IAdRewardedFetchedStream> adRewardedFetchedStream_;
    std::shared_ptr<IAdRewardedFetchErrorStream> adRewardedFetchErrorStream_;
    std::shared_ptr<IAdRewardedCompletedStream> adRewardedCompletedStream_;
    std::shared_ptr<IAdRewardedHiddenStream> adRewardedHiddenStream_;
    std::shared_ptr<IAdRewardedShownStream> adRewardedShownStream_;
};

}  // namespace ads
