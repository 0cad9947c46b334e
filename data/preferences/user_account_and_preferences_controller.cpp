/*
 * Loads ten player preferences into reactive properties and writes later changes back to the
 * store. The constructor reads each key through helpers that put a default in place of a missing
 * or wrong-typed value, so each property has a value before anything subscribes.
 * InitializeController then connects the toggle requests to the switches and gives each property a
 * writer, so a request flips a property and that change is what gets saved. The Subscribe
 * overloads pass observers on to the same properties.
 */
#include "data/preferences/user_account_and_preferences_controller.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "data/preferences/preferences_helper.h"
#include "data/preferences/stored_preference.h"
#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"

namespace data {

namespace {

using Self = UserAccountAndPreferencesController;

// A random (version 4) UUID in its 36-character hyphenated lower-case form.
std::string NewUserId() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Each call to the device gives 32 bits, so four calls fill the 16 bytes, lowest byte first: a
    // word of 0x11223344 gives 44, 33, 22, 11.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Keeps the low four bits and sets the high four to 0100, so 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF and the first digit
    // of this byte is 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        // The 02 keeps a leading zero: a byte of 7 prints as 07, without which the text would be
        // shorter than 36 characters.
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

// For a key that is present with another type; a key that is merely missing gets its default
// without a warning.
void WarnRewritten(std::string_view key, std::string_view expected) {
    engine::Log::Warning(fmt::format(
        "UserAccountAndPreferencesController - The value stored under \"{}\" is not {}: its default is written", key,
        expected));
}

// The stored integer; its default is written and saved first when the key is missing or holds another type.
std::int32_t ReadInt(std::string_view key, std::int32_t defaultValue) {
    // Absence is tested first because HoldsInt is false for a missing key too, and a first start
    // would then warn about each integer key.
    if (!prefs::Preferences::HasKey(key)) {
        PreferencesHelper::SetAndSaveInt(key, defaultValue);
    } else if (!StoredPreference::HoldsInt(key)) {
        WarnRewritten(key, "an integer");
        PreferencesHelper::SetAndSaveInt(key, defaultValue);
    }
    // Reads back from the store, so a default just written and a value kept from before take the
    // same path. No range is checked here: an integer of any size is returned as stored.
    return prefs::Preferences::GetInt(key, defaultValue);
}

// On only when the stored integer is exactly 1.
bool ReadFlag(std::string_view key, bool defaultValue) {
    // The default becomes 1 or 0 so that a missing flag is stored as an integer. A stored 2 or -1
    // reads as off but stays in the store as it is.
    return ReadInt(key, defaultValue ? 1 : 0) == 1;
}

// A new id is made only in the two branches that found no usable text, so a player with a stored
// id keeps it from start to start.
std::string ReadUserId(std::string_view key) {
    if (!prefs::Preferences::HasKey(key)) {
        PreferencesHelper::SetAndSaveString(key, NewUserId());
    } else if (!StoredPreference::HoldsText(key)) {
        WarnRewritten(key, "a text");
        PreferencesHelper::SetAndSaveString(key, NewUserId());
    }
    return prefs::Preferences::GetString(key);
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order of this list,
// so moving a declaration changes the order in which the keys are read. No writer is subscribed
// yet, which is why the read helpers have to store the defaults themselves. A consent number that
// is not known is taken over unchanged.
UserAccountAndPreferencesController::UserAccountAndPreferencesController()
    : userAccount_(data::UserAccount{ReadUserId(UserIdKey)}),
      musicToggled_(data::MusicToggled{ReadFlag(MusicEnabledKey, true)}),
      soundEffectsToggled_(data::SoundEffectsToggled{ReadFlag(SoundEffectsEnabledKey, true)}),
      vibrationsToggled_(data::VibrationsToggled{ReadFlag(VibrationsEnabledKey, true)}),
      consecutiveEndGameDays_(data::ConsecutiveEndGameDays{ReadInt(ConsecutiveEndGameDaysKey, 0)}),
      gdprConsentType_(services::GdprConsentType(
          ReadInt(GdprConsentTypeKey, static_cast<std::int32_t>(services::ConsentType::None)))),
      totalSessionsCompleted_(data::TotalSessionsCompleted{ReadInt(TotalSessionsCompletedKey, 0)}),
      rateApplicationClicked_(data::RateApplicationClicked{ReadFlag(RateApplicationClickedKey, false)}),
      rateApplicationLastSubmittedSession_(
          data::RateApplicationLastSubmittedSession{ReadInt(RateApplicationLastSubmittedSessionKey, 0)}),
      socialAutoLoginEnabled_(data::SocialAutoLoginEnabled{ReadFlag(SocialAutoLoginEnabledKey, false)}) {}

// Needs the three injected streams, so it cannot be part of the constructor. The toggle lambdas
// hold this, so their subscriptions must not outlive the controller; each one is handed to
// Disposable.
void UserAccountAndPreferencesController::InitializeController() {
    Disposable->Add(rx::From(wantToToggleMusicStream_).Subscribe([this](const WantToToggleMusic&) {
        // The content of the request is not used: the new state is the opposite of the current
        // one, so two requests bring the switch back to where it was. The change then reaches the
        // writer subscribed below.
        musicToggled_.SetValue(data::MusicToggled{!musicToggled_.Value().Toggled});
    }));
    Disposable->Add(rx::From(wantToToggleSoundEffectsStream_).Subscribe([this](const WantToToggleSoundEffects&) {
        soundEffectsToggled_.SetValue(data::SoundEffectsToggled{!soundEffectsToggled_.Value().Toggled});
    }));
    Disposable->Add(rx::From(wantToToggleVibrationsStream_).Subscribe([this](const WantToToggleVibrations&) {
        vibrationsToggled_.SetValue(data::VibrationsToggled{!vibrationsToggled_.Value().Toggled});
    }));

    // The current values are on storage already; only later changes are written.
    Disposable->Add(userAccount_.AsObservable().Skip(1).Subscribe(
        [](const data::UserAccount& value) { PreferencesHelper::SetAndSaveString(UserIdKey, value.UserId); }));
    // The flag ends up as the integer 1 or 0, the form that ReadFlag expects at the next start.
    Disposable->Add(musicToggled_.AsObservable().Skip(1).Subscribe(
        [](const data::MusicToggled& value) { PreferencesHelper::SetAndSaveBool(MusicEnabledKey, value.Toggled); }));
    Disposable->Add(soundEffectsToggled_.AsObservable().Skip(1).Subscribe([](const data::SoundEffectsToggled& value) {
        PreferencesHelper::SetAndSaveBool(SoundEffectsEnabledKey, value.Toggled);
    }));
    Disposable->Add(vibrationsToggled_.AsObservable().Skip(1).Subscribe([](const data::VibrationsToggled& value) {
        PreferencesHelper::SetAndSaveBool(VibrationsEnabledKey, value.Toggled);
    }));
    Disposable->Add(
        consecutiveEndGameDays_.AsObservable().Skip(1).Subscribe([](const data::ConsecutiveEndGameDays& value) {
            PreferencesHelper::SetAndSaveInt(ConsecutiveEndGameDaysKey, value.Days);
        }));
    Disposable->Add(gdprConsentType_.AsObservable().Skip(1).Subscribe([](const services::GdprConsentType& value) {
        // The enum's number is what is stored, so renumbering the members of ConsentType would
        // change the meaning of consents already saved.
        PreferencesHelper::SetAndSaveInt(GdprConsentTypeKey, static_cast<std::int32_t>(value.ConsentType));
    }));
    // Runs at each finished level, when TotalGamesCompletedController sets the count plus one.
    Disposable->Add(
        totalSessionsCompleted_.AsObservable().Skip(1).Subscribe([](const data::TotalSessionsCompleted& value) {
            PreferencesHelper::SetAndSaveInt(TotalSessionsCompletedKey, value.GamesCount);
        }));
    Disposable->Add(
        rateApplicationClicked_.AsObservable().Skip(1).Subscribe([](const data::RateApplicationClicked& value) {
            PreferencesHelper::SetAndSaveBool(RateApplicationClickedKey, value.Toggled);
        }));
    Disposable->Add(rateApplicationLastSubmittedSession_.AsObservable().Skip(1).Subscribe(
        [](const data::RateApplicationLastSubmittedSession& value) {
            PreferencesHelper::SetAndSaveInt(RateApplicationLastSubmittedSessionKey, value.GamesCountIndex);
        }));
    Disposable->Add(
        socialAutoLoginEnabled_.AsObservable().Skip(1).Subscribe([](const data::SocialAutoLoginEnabled& value) {
            PreferencesHelper::SetAndSaveBool(SocialAutoLoginEnabledKey, value.Toggled);
        }));
}

// The observer's record type picks the overload. Unlike the writers above, these subscriptions
// skip nothing, so the first value an observer gets is the current one.
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::UserAccount> observer) {
    return userAccount_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::MusicToggled> observer) {
    return musicToggled_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::SoundEffectsToggled> observer) {
    return soundEffectsToggled_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::VibrationsToggled> observer) {
    return vibrationsToggled_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::ConsecutiveEndGameDays> observer) {
    return consecutiveEndGameDays_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<services::GdprConsentType> observer) {
    return gdprConsentType_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::TotalSessionsCompleted> observer) {
    return totalSessionsCompleted_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::RateApplicationClicked> observer) {
    return rateApplicationClicked_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::RateApplicationLastSubmittedSession> observer) {
    return rateApplicationLastSubmittedSession_.Subscribe(std::move(observer));
}
rx::Subscription Self::Subscribe(rx::ObserverPtr<data::SocialAutoLoginEnabled> observer) {
    return socialAutoLoginEnabled_.Subscribe(std::move(observer));
}

}  // namespace data

// Each record declared at the end of the header needs its line here, the one place where its
// property is compiled; without it, code using that property could fail to link.
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::UserAccount);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::MusicToggled);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::SoundEffectsToggled);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::VibrationsToggled);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::ConsecutiveEndGameDays);
RX_DEFINE_PROPERTY_INSTANTIATIONS(services::GdprConsentType);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::TotalSessionsCompleted);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::RateApplicationClicked);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::RateApplicationLastSubmittedSession);
RX_DEFINE_PROPERTY_INSTANTIATIONS(data::SocialAutoLoginEnabled);
