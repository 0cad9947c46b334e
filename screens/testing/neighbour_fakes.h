/*
 * Stands in for the services around the screens with objects whose answers are public fields or
 * small setters. Code under test reads them through the contract interfaces, while the test holds
 * the concrete type and writes to it. Values kept in reactive properties reach subscribers when
 * they are set; values kept in plain maps, flags and numbers are seen only at the next call. Some
 * fakes also count or record the questions put to them, so a test can check what was asked as well
 * as what followed. Members a test has no use for return fixed, neutral values.
 */
#pragma once

#include <chrono>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <stdexcept>
#include "contracts/ads/interstitial_allowed_service.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/asset_bundle_download.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/services/rate_application_signals.h"
#include "data/remote_config/config_values_service.h"
#include "framework/optional.h"
#include "platform/rx/rx.h"

// Test doubles for the neighbours the game's popups, requests and navigation bar read, each set by hand.

namespace screens::testing {

// Popup state under the test's control, readable both as a property and by subscribing to the
// controller itself. Both routes lead to the same state, so they cannot disagree.
template <class T>
class FakePopupController final : public IPopupController<T>, public rx::IObservable<PopupState<T>> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<PopupState<T>>> CurrentPopupState() const override {
        return state.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<PopupState<T>> observer) override {
        return state.Subscribe(std::move(observer));
    }
    // Starts from a copy of the present state, so fields not named here, such as the menu, keep
    // their values. The reason is always overwritten: leaving it out resets it to NotClosedByUser,
    // and a popup that opens again does not carry the reason of its previous closing.
    void Set(T kind, PopupTransitionState phase, PopupClosingReason reason = PopupClosingReason::NotClosedByUser) {
        PopupState<T> next = state.Value();
        next.CustomInfo = kind;
        next.TransitionState = phase;
        next.ClosingReason = reason;
        state.SetValue(next);
    }
    // Opening, Opened, Closing and Closed with the reason.
    void OpenAndClose(T kind, PopupClosingReason reason) {
        // The first two phases use the default reason; the given one appears from Closing on.
        // After a single call subscribers have been offered four states, and the last one, Closed
        // with the reason, stays as the current value.
        Set(kind, PopupTransitionState::Opening);
        Set(kind, PopupTransitionState::Opened);
        Set(kind, PopupTransitionState::Closing, reason);
        Set(kind, PopupTransitionState::Closed, reason);
    }

    rx::ReactiveProperty<PopupState<T>> state{PopupState<T>{}};
};

// The splash screen's own popup state, kept apart from FakePopupController because it has a
// different contract.
class FakeSplashPopupController final : public gameplay::ISplashPopupController {
public:
    using State = PopupState<gameplay::SplashPopupType>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> SplashPopupState() const override {
        return state.AsReadOnly();
    }
    // Takes no closing reason and leaves the stored one alone, so it stays NotClosedByUser unless
    // a test writes to state directly.
    void Set(gameplay::SplashPopupType kind, PopupTransitionState phase) {
        State next = state.Value();
        next.CustomInfo = kind;
        next.TransitionState = phase;
        state.SetValue(next);
    }

    // Begins closed and on the splash menu, so a subscriber that arrives before any Set sees no
    // popup open.
    rx::ReactiveProperty<State> state{
        State{PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed, MenuType::SplashMenu, {}}};
};

// Whether the rate popup is due, off until the test sets due to true.
class FakeRateFlag final : public services::IRateApplicationPopupShouldBeShownController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> RateApplicationShouldBeShown() const override {
        return due.AsReadOnly();
    }
    rx::ReactiveProperty<bool> due{false};
};

// Holds two independent properties: the decided click in lastClicked and the undecided one in raw.
// Tap writes only the first, so a test that needs the raw level has to set it as well.
template <class TLevelConfigData>
class FakeLevelClickedController final : public levels::ILevelClickedController<TLevelConfigData> {
public:
    using Info = levels::LevelClickedInfo<TLevelConfigData>;
    using Level = typename levels::ILevelClickedController<TLevelConfigData>::Level;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Info>> LastClickedLevel() const override {
        return lastClicked.AsReadOnly();
    }
    // Handed out as a mutable reference, so code under test can write the raw level too, and the
    // test can read back what it wrote.
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return raw; }
    // A tap with its decided intent; every tap publishes, a repeated one too.
    void Tap(Level level, levels::ClickedLevelIntent intent) {
        // SetValue keeps quiet when the new value equals the old one, so a second tap on the same
        // level with the same intent would be lost without the forced notification.
        lastClicked.SetValueAndForceNotify(Info{std::move(level), intent});
    }

    rx::ReactiveProperty<Info> lastClicked{Info{}};
    rx::ReactiveProperty<Level> raw{Level{}};
};

// Playability by level id, set by the test; a level it does not name is not playable.
template <class TLevelConfigData>
class FakeLevelService final : public levels::ILevelService<TLevelConfigData> {
public:
    using Level = typename levels::ILevelService<TLevelConfigData>::Level;
    using LevelPtr = typename levels::ILevelService<TLevelConfigData>::LevelPtr;

    // Counts each question, including those about levels the map does not name. With playable
    // holding "a" as true, asking about "a" and then "b" gives true and false and leaves
    // playableReads at 2.
    bool IsLevelPlayable(const Level& level) override {
        ++playableReads;
        // Looked up with find because operator[] would add an entry for each level merely asked
        // about.
        const auto found = playable.find(level.Id());
        return found != playable.end() && found->second;
    }
    // An empty optional is not playable and is not counted, since the check stops before the other
    // overload is reached. An optional that has a value must hold a non-null pointer, because it
    // is dereferenced.
    bool IsLevelPlayable(const framework::Optional<LevelPtr>& level) override {
        return level.HasValue && IsLevelPlayable(*level.Value);
    }
    // No level counts as completed, whatever the playable map says.
    bool IsLevelCompleted(const Level&) override { return false; }
    bool IsLevelCompleted(const framework::Optional<LevelPtr>&) override { return false; }

    std::map<std::string, bool> playable;
    int playableReads = 0;
};

class FakeDownloadController final : public levels::IDownloadAssetBundleController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::AssetBundleToDownload>> AssetBundleToDownload()
        const override {
        return toDownload.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::DownloadState>> DownloadState() const override {
        return state.AsReadOnly();
    }
    // Completed, Failed and NothingToDownload are published at every setting, as the downloader does.
    void Set(levels::DownloadState value) { state.SetValueAndForceNotify(value); }

    rx::ReactiveProperty<levels::AssetBundleToDownload> toDownload{levels::AssetBundleToDownload{}};
    // Starts with nothing to download, so a subscriber sees an idle downloader until the test
    // calls Set.
    rx::ReactiveProperty<levels::DownloadState> state{levels::DownloadState::NothingToDownload};
};

// Readiness of a rewarded video, false until the test sets ready.
class FakeRewardedReady final : public ads::IAdIsRewardedVideoReadyController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsRewardedVideoReady() const override {
        return ready.AsReadOnly();
    }
    rx::ReactiveProperty<bool> ready{false};
};

// Remote values from a table; a key it lacks is a key-not-found error.
class FakeConfigValues final : public data::IConfigValuesService {
public:
    // One entry is present from the start; assigning a whole new table drops it, while adding a
    // key keeps it. The transparent comparator lets a string_view be looked up without building a
    // string.
    std::map<std::string, std::string, std::less<>> values{{"ads_frictionless", "true"}};

    std::string GetStringValue(std::string_view key) override { return Find(key); }
    // The number is parsed from the stored text at each read. Text that does not begin with a
    // number throws std::invalid_argument, and a number too large for the type throws
    // std::out_of_range, the same type as a missing key.
    std::int64_t GetLongValue(std::string_view key) override { return std::stoll(Find(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return std::stoi(Find(key)); }
    double GetDoubleValue(std::string_view key) override { return std::stod(Find(key)); }
    // Only the exact text "true" is true: "True" and "1" both read as false. A missing key still
    // throws and does not count as false.
    bool GetBoolValue(std::string_view key) override { return Find(key) == "true"; }
    void InitializeDefaultValue() override {}

private:
    // Returns a reference into the table, valid as long as the entry is not erased. All the typed
    // getters go through here, so they treat a missing key alike.
    const std::string& Find(std::string_view key) const {
        const auto found = values.find(key);
        if (found == values.end())
            throw std::out_of_range("no remote value " + std::string(key));
        return found->second;
    }
};

// The interstitial allowance: every question recorded with its key; a key's answer is its switch, and an
// attempt is counted only for a switch that is on, as the real service counts.
class FakeInterstitialAllowed final : public ads::IInterstitialAllowedService {
public:
    // With "a" switched on, "b" absent and pacingAllows false, asking about both returns false
    // twice; asked then holds "a" and "b" while attempts is 1, which tells a refusal by switch
    // from a refusal by pacing.
    bool CanShowInterstitialWithConfigKey(std::string_view key) override {
        // Stores its own copy of the key, because the view may not outlive the call.
        asked.emplace_back(key);
        const auto found = switches.find(key);
        if (found == switches.end() || !found->second)
            return false;
        return CanShowInterstitial();
    }
    // Asked directly, without a key, it counts an attempt but adds nothing to asked. The attempt
    // is counted even when pacing refuses it.
    bool CanShowInterstitial() override {
        ++attempts;
        return pacingAllows;
    }

    std::map<std::string, bool, std::less<>> switches;
    bool pacingAllows = true;
    std::vector<std::string> asked;
    int attempts = 0;
};

// The level unlock store: only its announcement of the last unlock.
class FakeUnlockableLevels final : public levels::IUnlockableContentService<levels::UnlockableLevel> {
public:
    void Initialize(const std::string&) override {}
    bool HasUnlockedContent(const std::string& id) const override { return ids.count(id) != 0; }
    // The first unlock of an id wins. Unlocking "a" from one source returns true and announces it;
    // unlocking "a" again from another source returns false, keeps the first source and announces
    // nothing.
    bool UnlockContent(const std::string& id, levels::UnlockSource source) override {
        if (!ids.emplace(id, source).second)
            return false;
        // Announced after the id is stored, so a subscriber that calls HasUnlockedContent from
        // inside the notification already gets true.
        last.SetValue(levels::UnlockableContent{id, source});
        return true;
    }
    // Forgets the ids so they can be unlocked again, but leaves last as it is: the latest
    // announcement stays readable.
    void Clear() override { ids.clear(); }
    void RemoveBySource(levels::UnlockSource) override {}
    // Empty for each id, even one that HasUnlockedContent reports as unlocked; use ids to look at
    // what is stored.
    framework::Optional<levels::UnlockableContent> GetContent(const std::string&) const override {
        return framework::Optionals::Empty<levels::UnlockableContent>();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::UnlockableContent>> LastUnlockedContent() const override {
        return last.AsReadOnly();
    }

    std::map<std::string, levels::UnlockSource> ids;
    rx::ReactiveProperty<levels::UnlockableContent> last{levels::UnlockableContent{}};
};

// The economy as the screens see it: only the live money answers; the rest is inert.
class FakeUserAttributes final : public gameplay::IUserAttributesController {
public:
    void IncreasePicksStrength(std::int32_t) override {}
    void IncreasePicksNumber(std::int32_t) override {}
    void IncreasePicksSpeed(std::int32_t) override {}
    void IncreaseMoneyBase(std::int64_t) override {}
    void IncreasePicksMoneyPerPieces(std::int32_t) override {}
    void IncreaseMoneyOffline(std::int32_t) override {}
    // Prices are 0 and no maximum is reached, so a price is not above the balance even while money
    // is still 0.
    std::int64_t PricePicksStrengthNextLevel() override { return 0; }
    std::int64_t PricePicksNumberNextLevel() override { return 0; }
    std::int64_t PricePicksSpeedNextLevel() override { return 0; }
    std::int64_t PricePicksMoneyPerPiecesNextLevel() override { return 0; }
    std::int64_t PriceMoneyOfflineNextLevel() override { return 0; }
    bool MaxPicksStrengthReached() override { return false; }
    bool MaxPicksNumberReached() override { return false; }
    bool MaxPicksSpeedReached() override { return false; }
    bool MaxPicksMoneyPerPiecesReached() override { return false; }
    bool MaxMoneyOfflineReached() override { return false; }
    // Takes effect at the next MoneyCurrentValue call. It publishes nothing, since money is a
    // plain number and MoneyLastValue is backed by a different field.
    void SetMoneyValue(std::int64_t newMoneyValue) override { money = newMoneyValue; }
    bool InGameMoneyBooster() override { return false; }
    bool InGameSpeedBooster() override { return false; }
    bool InGameStrengthBooster() override { return false; }
    bool InGameMoneyPerPiecesBooster() override { return false; }
    std::int64_t OfflineEarnings() override { return 0; }
    std::int64_t InGameMoneyBoosterValue() override { return 0; }
    std::int64_t PicksStrengthValue(bool) override { return 0; }
    float PicksSpeedValue(bool) override { return 0.0f; }
    std::int64_t PicksNumberValue(bool) override { return 0; }
    std::int64_t PicksMoneyPerPiecesValue(bool) override { return 0; }
    std::chrono::seconds OfflineTimeSpan() override { return std::chrono::seconds{0}; }
    // The integer properties from here to OfflineTimeStamp share one field, so setting level to 3
    // makes all of them read 3. A test that needs them to differ needs separate fields first.
    LevelProperty PicksStrengthLevel() override { return level.AsReadOnly(); }
    LevelProperty PicksSpeedLevel() override { return level.AsReadOnly(); }
    LevelProperty PicksNumberLevel() override { return level.AsReadOnly(); }
    LevelProperty PicksMoneyPerPiecesLevel() override { return level.AsReadOnly(); }
    LevelProperty MoneyOfflineLevel() override { return level.AsReadOnly(); }
    LevelProperty MoneyLastValue() override { return level.AsReadOnly(); }
    LevelProperty OfflineTimeStamp() override { return level.AsReadOnly(); }
    // The three phases are one property as well, and a mutable one: a write through any of them
    // shows in the others.
    rx::ReactiveProperty<double>& FirstPhaseValue() override { return phase; }
    rx::ReactiveProperty<double>& SecondPhaseValue() override { return phase; }
    rx::ReactiveProperty<double>& ThirdPhaseValue() override { return phase; }
    std::int64_t MoneyCurrentValue() override { return money; }
    std::int64_t MoneyGainLastLevel() override { return 0; }
    std::int64_t MoneyBonusEndGameValue() override { return 0; }
    std::int64_t EndGameRewardedMultiplier() override { return 0; }

    // The only amount here that code under test can change through the interface, and a test may
    // also set it directly.
    std::int64_t money = 0;
    rx::ReactiveProperty<std::int64_t> level{0};
    rx::ReactiveProperty<double> phase{0.0};
};

}  // namespace screens::testing
