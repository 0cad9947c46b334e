/*
 * Subscribes to the mediation SDK's impression event, brings each JSON record to the main thread
 * and reports it to two SDKs. The event handler only pushes the text into an observable;
 * HandleImpression later does both reports, each in its own try block, so a failure of the first
 * leaves the second to run.
 */
#include "ads/analytics/ilrd_tag_controller.h"

#include <exception>

#include "ads/analytics/impression_record.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace ads {

void ILRDTagController::InitializeController() {
    if (!mediationSdk_)
        mediationSdk_ = sdk::MediationSdk::DefaultInstance();
    if (!attribution_)
        attribution_ = sdk::Attribution::DefaultInstance();
    if (!analytics_)
        analytics_ = sdk::Analytics::DefaultInstance();
    // The lambda holds its own shared pointer, so the event source lives as long as the observable
    // and is not reached through the controller.
    const std::shared_ptr<sdk::MediationSdk> mediation = mediationSdk_;
    const rx::Observable<std::string> impressions =
        rx::Create<std::string>([mediation](rx::ObserverPtr<std::string> observer) {
            return mediation->OnImpressionTrackedEvent.AddHandler(
                [observer](const std::string& /*adUnitId*/, const sdk::ImpressionData& impression) {
                    observer->OnNext(impression.JsonRepresentation);
                });
        });
    Disposable->Add(
        impressions.ObserveOnMainThread().Subscribe([this](const std::string& record) { HandleImpression(record); }));
}

void ILRDTagController::HandleImpression(const std::string& record) {
    const std::string shown = engine::Printable(record);
    if (record.empty()) {
        engine::Log::Error("Empty revenue " + shown);
        return;
    }
    try {
        // Attribution takes the text unparsed, so a record such as [1, 2] is reported here
        // although the conversion below refuses it.
        attribution_->TrackAdRevenue(RevenueSource, record);
    } catch (const std::exception& error) {
        engine::Log::Error("Bad revenue format " + shown + "\n" + engine::Printable(error.what()));
    }
    try {
        // The conversion finishes before LogEvent is called, so a refused record sends no partial
        // event.
        analytics_->LogEvent(RevenueEvent, ImpressionParameters(record));
    } catch (const std::exception& error) {
        engine::Log::Warning("data: " + shown);
        engine::Log::Error("Bad revenue format " + shown + "\n" + engine::Printable(error.what()));
    }
}

}  // namespace ads
