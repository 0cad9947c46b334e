#pragma once

#include <memory>
#include <string_view>

#include "contracts/services/gdpr_consent_type.h"
#include "data/preferences/preference_values.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace data {

// The per-player values that survive restarts. Each property can be read, watched (the current value first, then
// each change) and set; every change is stored and saved at once. Setting a value equal to the current one is no
// change and stores nothing.
class IUserAccountAndPreferencesController {
public:
    virtual ~IUserAccountAndPreferencesController() = default;

    virtual rx::ReactiveProperty<data::UserAccount>& UserAccount() = 0;
    virtual rx::ReactiveProperty<data::MusicToggled>& MusicToggled() = 0;
    virtual rx::ReactiveProperty<data::SoundEffectsToggled>& SoundEffectsToggled() = 0;
    virtual rx::ReactiveProperty<data::VibrationsToggled>& VibrationsToggled() = 0;
    virtual rx::ReactiveProperty<data::ConsecutiveEndGameDays>& ConsecutiveEndGameDays() = 0;
    virtual rx::ReactiveProperty<services::GdprConsentType>& GdprConsentType() = 0;
    virtual rx::ReactiveProperty<data::TotalSessionsCompleted>& TotalSessionsCompleted() = 0;
    virtual rx::ReactiveProperty<data::RateApplicationClicked>& RateApplicationClicked() = 0;
    virtual rx::ReactiveProperty<data::RateApplicationLastSubmittedSession>& RateApplicationLastSubmittedSession() = 0;
    virtual rx::ReactiveProperty<data::SocialAutoLoginEnabled>& SocialAutoLoginEnabled() = 0;
};

// Loads every value from the preference store when it is made (writing the default first for a key that is
// missing), flips the three switches on their toggle requests and writes each later change back. It is also an
// observable of each of its ten records: subscribing for one record subscribes to that property.
//
// A key that holds a value of another type than its own counts as missing: its default is written over it, with
// a warning. A flag reads as on only when its stored integer is exactly 1.
class UserAccountAndPreferencesController final
    : public framework::AbstractController,
      public IUserAccountAndPreferencesController,
      public virtual rx::IObservable<data::UserAccount>,
      public virtual rx::IObservable<data::MusicToggled>,
      public virtual rx::IObservable<data::SoundEffectsToggled>,
      public virtual rx::IObservable<data::VibrationsToggled>,
      public virtual rx::IObservable<data::ConsecutiveEndGameDays>,
      public virtual rx::IObservable<services::GdprConsentType>,
      public virtual rx::IObservable<data::TotalSessionsCompleted>,
      public virtual rx::IObservable<data::RateApplicationClicked>,
      public virtual rx::IObservable<data::RateApplicationLastSubmittedSession>,
      public virtual rx::IObservable<data::SocialAutoLoginEnabled> {
public:
    using Contracts = di::Contracts<
        IUserAccountAndPreferencesController, rx::IObservable<data::UserAccount>, rx::IObservable<data::MusicToggled>,
        rx::IObservable<data::SoundEffectsToggled>, rx::IObservable<data::VibrationsToggled>,
        rx::IObservable<data::ConsecutiveEndGameDays>, rx::IObservable<services::GdprConsentType>,
        rx::IObservable<data::TotalSessionsCompleted>, rx::IObservable<data::RateApplicationClicked>,
        rx::IObservable<data::RateApplicationLastSubmittedSession>, rx::IObservable<data::SocialAutoLoginEnabled>>;

    // The keys, in the order they are read.
    static constexpr std::string_view UserIdKey = "uid";
    static constexpr std::string_view MusicEnabledKey = "music_enabled";
    static constexpr std::string_view SoundEffectsEnabledKey = "sfx_enabled";
    static constexpr std::string_view VibrationsEnabledKey = "vibrations_enabled";
    static constexpr std::string_view ConsecutiveEndGameDaysKey = "retention_consecutive_endgame_days";
    static constexpr std::string_view GdprConsentTypeKey = "gdpr_consent_type";
    static constexpr std::string_view TotalSessionsCompletedKey = "total_sessions_completed";
    static constexpr std::string_view RateApplicationClickedKey = "rate_application_clicked";
    static constexpr std::string_view RateApplicationLastSubmittedSessionKey =
        "rate_application_last_submitted_session";
    static constexpr std::string_view SocialAutoLoginEnabledKey = "social_auto_login_enabled";

    UserAccountAndPreferencesController();

    rx::ReactiveProperty<data::UserAccount>& UserAccount() override { return userAccount_; }
    rx::ReactiveProperty<data::MusicToggled>& MusicToggled() override { return musicToggled_; }
    rx::ReactiveProperty<data::SoundEffectsToggled>& SoundEffectsToggled() override { return soundEffectsToggled_; }
    rx::ReactiveProperty<data::VibrationsToggled>& VibrationsToggled() override { return vibrationsToggled_; }
    rx::ReactiveProperty<data::ConsecutiveEndGameDays>& ConsecutiveEndGameDays() override {
        return consecutiveEndGameDays_;
    }
    rx::ReactiveProperty<services::GdprConsentType>& GdprConsentType() override { return gdprConsentType_; }
    rx::ReactiveProperty<data::TotalSessionsCompleted>& TotalSessionsCompleted() override {
        return totalSessionsCompleted_;
    }
    rx::ReactiveProperty<data::RateApplicationClicked>& RateApplicationClicked() override {
        return rateApplicationClicked_;
    }
    rx::ReactiveProperty<data::RateApplicationLastSubmittedSession>& RateApplicationLastSubmittedSession() override {
        return rateApplicationLastSubmittedSession_;
    }
    rx::ReactiveProperty<data::SocialAutoLoginEnabled>& SocialAutoLoginEnabled() override {
        return socialAutoLoginEnabled_;
    }

    rx::Subscription Subscribe(rx::ObserverPtr<data::UserAccount> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::MusicToggled> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::SoundEffectsToggled> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::VibrationsToggled> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::ConsecutiveEndGameDays> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<services::GdprConsentType> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::TotalSessionsCompleted> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::RateApplicationClicked> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::RateApplicationLastSubmittedSession> observer) override;
    rx::Subscription Subscribe(rx::ObserverPtr<data::SocialAutoLoginEnabled> observer) override;

protected:
    void InitializeController() override;

private:
    DI_INJECT(wantToToggleMusicStream_, wantToToggleSoundEffectsStream_, wantToToggleVibrationsStream_)
    std::shared_ptr<IWantToToggleMusicStream> wantToToggleMusicStream_;
    std::shared_ptr<IWantToToggleSoundEffectsStream> wantToToggleSoundEffectsStream_;
    std::shared_ptr<IWantToToggleVibrationsStream> wantToToggleVibrationsStream_;

    // Declared in the order the keys are read.
    rx::ReactiveProperty<data::UserAccount> userAccount_;
    rx::ReactiveProperty<data::MusicToggled> musicToggled_;
    rx::ReactiveProperty<data::SoundEffectsToggled> soundEffectsToggled_;
    rx::ReactiveProperty<data::VibrationsToggled> vibrationsToggled_;
    rx::ReactiveProperty<data::ConsecutiveEndGameDays> consecutiveEndGameDays_;
    rx::ReactiveProperty<services::GdprConsentType> gdprConsentType_;
    rx::ReactiveProperty<data::TotalSessionsCompleted> totalSessionsCompleted_;
    rx::ReactiveProperty<data::RateApplicationClicked> rateApplicationClicked_;
    rx::ReactiveProperty<data::RateApplicationLastSubmittedSession> rateApplicationLastSubmittedSession_;
    rx::ReactiveProperty<data::SocialAutoLoginEnabled> socialAutoLoginEnabled_;
};

}  // namespace data

// The preferences' properties, compiled once (user_account_and_preferences_controller.cpp) rather than in every
// file that reads a preference.
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::UserAccount);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::MusicToggled);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::SoundEffectsToggled);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::VibrationsToggled);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::ConsecutiveEndGameDays);
RX_DECLARE_PROPERTY_INSTANTIATIONS(services::GdprConsentType);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::TotalSessionsCompleted);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::RateApplicationClicked);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::RateApplicationLastSubmittedSession);
RX_DECLARE_PROPERTY_INSTANTIATIONS(data::SocialAutoLoginEnabled);
