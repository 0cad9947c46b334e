/*
 * Builds the banner's visibility as one chain: a fixed opening value, then a wanted banner, then
 * the flags of the screens. VisibilityOf is the lookup at the end of that chain and reads the flag
 * anew for each finished screen change, so Describe keeps no copy of the flags.
 */
#include "ads/policy/banner_visibility_stream.h"

#include <stdexcept>

#include "platform/rx/rx.h"

namespace ads {

bool BannerVisibilityStream::VisibilityOf(screens::MenuType menu) const {
    using Keys = data::RemoteConfigKeys;
    switch (menu) {
        case screens::MenuType::LoadingMenu:
            return false;
        case screens::MenuType::SplashMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerSplashEnabled);
        case screens::MenuType::LevelMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerLevelsEnabled);
        case screens::MenuType::OptionMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerOptionsEnabled);
        case screens::MenuType::InGameMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerInGameEnabled);
        case screens::MenuType::PauseMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerPauseEnabled);
        case screens::MenuType::EndGameMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerEndGameEnabled);
        case screens::MenuType::AdvertisementMenu:
            return configValuesService_->GetBoolValue(Keys::AdBannerRewardedEnabled);
        default:
            throw std::invalid_argument("Menu State not recognized !");
    }
}

rx::Observable<bool> BannerVisibilityStream::Describe() {
    // Until the remote configuration is ready the banner is wanted; the screens' flags decide after it.
    rx::Observable<bool> perScreen =
        rx::From(remoteConfigInitializedStream_)
            .First()
            .SelectMany([this](const gameplay::RemoteConfigInitializedInfo&) {
                // The state already current when the configuration becomes ready is passed on at
                // once, without waiting for the next change.
                return rx::From(currentMenuStateController_->CurrentMenuState())
                    .Where([](const screens::MenuState& state) {
                        // Equality, not a bit test: Closing | Opening, or Done with further bits,
                        // is dropped.
                        return state.TransitionState == screens::TransitionState::Done;
                    })
                    .Select([this](const screens::MenuState& state) { return VisibilityOf(state.Current); });
            });
    // The opening false stands outside DistinctUntilChanged, and the first flag is compared with
    // the true before it: flags true, false, false publish false, true, false.
    return rx::Return(false).Concat(perScreen.StartWith(true).DistinctUntilChanged());
}

}  // namespace ads
