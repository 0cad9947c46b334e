#pragma once

#include "contracts/ads/rewarded_ad_source_type.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "services/achievements/achievement_controllers.h"
#include "services/social/game_center_authentication_service.h"
#include "services/social/social_list_controllers.h"
#include "services/social/social_login_controller.h"

namespace services {

// Games-service sign-in with its list controllers, and the achievements and leaderboard it reports to; closed
// over the game's level records (for the leaderboard's results) and its rewarded sources.
template <class TLevelConfigData, class TLevelResultData, class TSource = ads::RewardedAdSourceType>
class SocialInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        container.template Install<AchievementsInstaller<TSource>>();
        container.template Install<LeaderboardsInstaller<TLevelConfigData, TLevelResultData>>();
        framework::DiContainerExtensions::BindController<SocialLoginController>(container);
        framework::DiContainerExtensions::BindController<OpenAchievementListController>(container);
        framework::DiContainerExtensions::BindController<OpenLeaderboardListController>(container);
        framework::DiContainerExtensions::BindController<WantToShowSocialLoginErrorPopupController>(container);
        framework::DiContainerExtensions::BindService<GameCenterAuthenticationService>(container);
    }
};

}  // namespace services
