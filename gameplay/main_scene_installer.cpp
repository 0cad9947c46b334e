/*
 * Assembles the object graph of the game's main scene by running the feature installers against
 * one container. The constructor takes the viewer's material and refuses a null one;
 * InstallBindings then binds it and runs the installers in sequence. Generic features are closed
 * here over the game's own level, category, save, result and mission records, which makes this the
 * place where those types are chosen. The wiring test writes the resulting graph and compares it
 * with a stored file, so a changed binding can show up there.
 */
#include "gameplay/main_scene_installer.h"

#include <string>
#include <utility>

#include "ads/analytics/analytics_tag_controllers.h"
#include "ads/attribution/adjust_controllers.h"
#include "ads/attribution/adjust_custom_event_controller.h"
#include "ads/mediation/mo_pub_rx_installer.h"
#include "ads/policy/ad_installer.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/popup_type.h"
#include "data/audio/user_preferences_installer.h"
#include "data/catalogue/game_configuration_installer.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/remote_config/remote_config_service_installer.h"
#include "data/save/baselode_user_installer.h"
#include "data/save/user_installer.h"
#include "framework/common_installer.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "gameplay/game_installer.h"
#include "gameplay/player_level/player_level_installer.h"
#include "gameplay/startup/plugin_initialization_order_installer.h"
#include "levels/animations/list_item_animation_controller.h"
#include "levels/bundles/download_asset_bundle_controller.h"
#include "levels/menu/level_list_items.h"
#include "levels/menu/level_menu_installer.h"
#include "levels/missions/game_missions_installer.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_controller.h"
#include "levels/unlocking/unlock_controllers.h"
#include "screens/navigation/navigation_menu_installer.h"
#include "screens/popups/baselode_popup_installer.h"
#include "screens/requests/baselode_transition_installer.h"
#include "screens/state/transition_installer.h"
#include "services/gdpr/gdpr_popup_controllers.h"
#include "services/haptics/vibration_installers.h"
#include "services/options/options_controllers.h"
#include "services/privacy_policy/privacy_policy_controllers.h"
#include "services/rate/rate_application_controller.h"
#include "services/social/social_installer.h"
#include "ui/list/infinite_list_installer.h"
#include "ui/safe_area_provider.h"

namespace gameplay {

MainSceneInstaller::MainSceneInstaller(std::shared_ptr<engine::MeshMaterial> material)
    : materialViewer(std::move(material)) {
    // The check reads the member because the parameter has already been moved from and is empty
    // whatever the caller passed.
    if (!materialViewer)
        throw framework::ArgumentNullException("materialViewer");
}

// The short aliases fix one set of record types for all the installers below. Template arguments
// are part of a type's identity, so an installer closed over a different record would deal in
// types that the other features do not ask for.
void MainSceneInstaller::InstallBindings() {
    using L = levels::LevelConfigData;
    using C = levels::CategoryConfigurationData;
    using S = levels::LevelSaveData;
    using R = levels::LevelResultData;
    using M = levels::MissionLevelConfigurationData;
    using Source = ads::RewardedAdSourceType;
    using Popup = screens::PopupType;
    di::Container& container = GetContainer();

    // Bound with an identifier, so a consumer has to ask for this material by MaterialViewerId.
    // The pointer is copied rather than moved, and the installer keeps its own share of the
    // material.
    container.Bind<engine::MeshMaterial>().FromInstance(materialViewer).WithId(MaterialViewerId);
    // The GDPR, privacy policy and rating installers are all closed over the same popup enum; the
    // scene's test resolves the popup controller by that enum too.
    container.Install<services::GdprInstaller<Popup>>();
    container.Install<services::PrivacyPolicyInstaller<Popup>>();
    container.Install<services::ContactUsInstaller>();
    container.Install<ads::MoPubRxInstaller<Source>>();
    container.Install<ads::AdjustInstaller>();
    container.Install<ads::AdjustCustomEventTaggingInstaller<L, S, Source>>();
    container.Install<ads::AdInstaller<L, C, S>>();
    container.Install<ads::FirebaseTagInstaller<L, R, S, Source>>();
    container.Install<data::RemoteConfigServiceInstaller>();
    container.Install<screens::BaselodeTransitionInstaller<L, C>>();
    container.Install<PluginInitializationOrderInstaller>();
    container.Install<data::RemoteConfigInstaller>();
    container.Install<data::UserInstaller<L, C, R, S>>();
    container.Install<data::UserPreferencesInstaller>();
    container.Install<screens::TransitionInstaller<L, C, R, S>>();
    container.Install<data::GameConfigurationInstaller<L, C>>();
    container.Install<framework::CommonInstaller>();
    container.Install<services::CommonVibrationInstaller>();
    container.Install<services::VibrationInstaller>();
    container.Install<services::SocialInstaller<L, R>>();
    // The argument order differs between installers: save data comes before result data here, but
    // after it in UserInstaller and TransitionInstaller. Follow each template's own parameter
    // order when adding or changing a line.
    container.Install<levels::UnlockableContentInstaller<L, C, S, R>>();
    container.Install<screens::NavigationMenuInstaller>();
    container.Install<GameInstaller<L, S, R>>();
    // Apart from the material, this is the only binding made directly in this method instead of
    // through an installer.
    framework::DiContainerExtensions::BindController<ui::SafeAreaProviderController>(container);
    // Save data comes first here and level data second, the reverse of BaselodeUserInstaller on
    // the next line.
    container.Install<screens::BaselodePopupInstaller<S, L>>();
    container.Install<data::BaselodeUserInstaller<L, S>>();
    container.Install<services::NativeSharingInstaller>();
    container.Install<services::RateApplicationInstaller<Popup>>();
    container.Install<services::ApplicationVersionInstaller>();
    // The only installer here given a run-time argument: the text is made a std::string
    // explicitly, while the item type is chosen by the template argument.
    container.Install<ui::InfiniteListV3Installer<levels::LevelsListItemExposer>>(std::string("Splash/LevelList"));
    container.Install<levels::LevelMenuInstaller<L, R, C, S, levels::UnlockableLevel, levels::UnlockableCategory>>();
    container.Install<levels::AnimationsInstaller<L, C, R, S>>();
    // Closed over the mission record under which the scene's test resolves the missions
    // controller, so the two have to change together.
    container.Install<levels::MissionsInstaller<M>>();
    container.Install<levels::GameMissionsInstaller>();
    container.Install<PlayerLevelInstaller<L, R>>();
    container.Install<levels::DownloadAssetBundleInstaller<L>>();
}

}  // namespace gameplay
