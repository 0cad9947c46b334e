/*
 * Copies facts about the build and the player into the analytics SDK as they change, and answers
 * requests to start analytics. InitializeController sets up six independent subscriptions, one per
 * source, so the player's properties do not wait for the start-up request. Answers go into a
 * replay subject, which Subscribe exposes to the rest of the program. Both SDK objects are reached
 * through accessors that fill in the default instance on first use.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ads/attribution/adjust_controllers.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/services/gdpr_consent_type.h"
#include "contracts/services/social_login.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/games_service.h"

namespace ads {

// The analytics user properties and user id, and the analytics start-up step. The step sets the two properties
// that describe the build and answers at once (the answer is replayed); the others follow the player for the whole
// run: the attribution advertising id, the highest level completed since launch, the user id, the games-service
// player id and the stored consent. Inside the editor only the player id and the consent are set.
template <class TLevelConfigData, class TLevelResultData>
class CustomUserPropertyController final : public framework::AbstractController,
                                           public virtual rx::IObservable<gameplay::AnalyticsInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::AnalyticsInitializedInfo>>;
    using EndGameResult = screens::EndGameResult<TLevelConfigData, TLevelResultData>;

    // The property names as the SDK receives them. The tests spell them out as literals, so a
    // changed name has to be changed there too.
    static constexpr std::string_view EnvironmentProperty = "environment";
    static constexpr std::string_view StopPubProperty = "stop_pub";
    static constexpr std::string_view AdjustAdidProperty = "adjust_adid";
    static constexpr std::string_view DifficultyMaxProperty = "difficulty_max";
    static constexpr std::string_view PlayerIdProperty = "games_service_player_id";
    static constexpr std::string_view GdprProperty = "gdpr";

    // The subject is created here and not in InitializeController, so an observer can subscribe
    // before the controller is initialised.
    CustomUserPropertyController()
        : analyticsInitialized_(std::make_shared<rx::ReplaySubject<gameplay::AnalyticsInitializedInfo>>()) {}

    // An observer that arrives late is first handed the answers already given, so it does not
    // matter whether it subscribes before or after the request.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::AnalyticsInitializedInfo> observer) override {
        return analyticsInitialized_->Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(wantToInitializeAnalytics_).Subscribe([this](const gameplay::WantToInitializeAnalyticsInfo&) {
                if (!engine::Application::IsEditor()) {
                    // The search is case-sensitive and finds the word anywhere in the identifier:
                    // one ending in ".stage" gives "stage", one ending in ".Stage" gives "prod".
                    const bool stage = engine::Application::Identifier().find("stage") != std::string::npos;
                    SetUserProperty(EnvironmentProperty, stage ? "stage" : "prod");
                    SetUserProperty(StopPubProperty, "None");
                }
                // Stands outside the editor check, so the start-up step is answered there as well.
                // It comes after the two properties, so an observer of the answer finds them
                // already set. Each request is answered, a repeated one too.
                analyticsInitialized_->OnNext({});
            }));

        // An empty id is filtered out, so it can neither set the property to an empty text nor
        // overwrite an id sent earlier.
        Disposable->Add(rx::From(adjustAdIdController_->AdjustAdid())
                            .Where([](const std::string& adid) { return !adid.empty(); })
                            .Subscribe([this](const std::string& adid) {
                                if (!engine::Application::IsEditor())
                                    SetUserProperty(AdjustAdidProperty, adid);
                            }));

        // Keeps a running maximum and passes it on only when it grows. Levels 3, 2, 5, 5, 4 give
        // the maxima 3, 3, 5, 5, 5, of which 3 and 5 are sent. The starting 0 is not sent by
        // itself. The maximum lives in this subscription alone, so a new launch begins at 0 again.
        Disposable->Add(rx::From(gameCompletedStream_)
                            .Scan(std::int32_t{0},
                                  [](std::int32_t highest, const EndGameResult& result) {
                                      return std::max(highest, result.CompletedLevel->LevelIndex());
                                  })
                            .DistinctUntilChanged()
                            .Subscribe([this](std::int32_t highest) {
                                if (!engine::Application::IsEditor())
                                    SetUserProperty(DifficultyMaxProperty, std::to_string(highest));
                            }));

        // The account's current value is delivered on subscribing, so the user id is set as soon
        // as the container starts and again at each later change.
        Disposable->Add(userAccountAndPreferencesController_->UserAccount().AsObservable().Subscribe(
            [this](const data::UserAccount& account) {
                if (!engine::Application::IsEditor())
                    Analytics().SetUserId(account.UserId);
            }));

        // The player id is read at the moment of sign-in, so the games service must know it by
        // then. Signing out leaves the last id in place, and a second sign-in sends it again.
        Disposable->Add(rx::From(socialLoginController_->UserAuthenticated()).Subscribe([this](bool authenticated) {
            if (authenticated)
                SetUserProperty(PlayerIdProperty, GamesService().PlayerId());
        }));

        // The notification serves only as a signal; the consent is read from the property itself.
        Disposable->Add(userAccountAndPreferencesController_->GdprConsentType().AsObservable().Subscribe(
            [this](const services::GdprConsentType&) {
                const services::ConsentType consent =
                    userAccountAndPreferencesController_->GdprConsentType().Value().ConsentType;
                // None means that no answer has been given. The property is left as it is, so a
                // fresh installation reports no consent until the first answer.
                if (consent == services::ConsentType::None)
                    return;
                // The text lookup throws for a number outside the known answers, such as a stored
                // 7. A stored value is handled while the container starts, so an exception let
                // through here would leave the handler during start-up.
                try {
                    SetUserProperty(GdprProperty, services::ConsentTypeExtensions::GetStringValue(consent));
                } catch (const framework::ArgumentOutOfRangeException& error) {
                    // An unknown stored value sets nothing; the property keeps following later answers.
                    engine::Log::Error(std::string("CustomUserPropertyController - ") + error.what());
                }
            }));
    }

private:
    void SetUserProperty(std::string_view name, const std::string& value) {
        Analytics().SetUserProperty(std::string(name), value);
    }
    // Used for both the properties and the user id, so a bound instance receives them all.
    sdk::Analytics& Analytics() {
        if (!analytics_)
            analytics_ = sdk::Analytics::DefaultInstance();
        return *analytics_;
    }
    // Called only by the sign-in handler, so without a bound instance the default games service is
    // not requested until a player has signed in.
    sdk::GamesService& GamesService() {
        if (!gamesService_)
            gamesService_ = sdk::GamesService::DefaultInstance();
        return *gamesService_;
    }

    // The pointer is const, so every observer is attached to the same subject for the controller's
    // whole life.
    const std::shared_ptr<rx::ReplaySubject<gameplay::AnalyticsInitializedInfo>> analyticsInitialized_;

    DI_INJECT(wantToInitializeAnalytics_, adjustAdIdController_, gameCompletedStream_,
              userAccountAndPreferencesController_, socialLoginController_, di::Optional(analytics_),
              di::Optional(gamesService_))
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeAnalyticsInfo>> wantToInitializeAnalytics_;
    std::shared_ptr<IAdjustAdIdController> adjustAdIdController_;
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<services::ISocialLoginController> socialLoginController_;
    // The SDKs when bound; else the program's instances.
    std::shared_ptr<sdk::Analytics> analytics_;
    std::shared_ptr<sdk::GamesService> gamesService_;
};

}  // namespace ads
