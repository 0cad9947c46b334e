/*
 * Composes the template's dependency container: the constructor takes two objects made for the
 * scene, and InstallBindings registers the colours and runs the installer of each feature. The
 * generic installers are closed over one shared set of level, category, save and result records,
 * so features exchange the same types. The code here registers and resolves nothing itself. The
 * two infinite lists are joined to their scene objects by string ids.
 */
#include "template/main_scene/main_scene_installer.h"

#include <string>
#include <utility>

#include "ads/analytics/analytics_tag_controllers.h"
#include "ads/attribution/adjust_controllers.h"
#include "ads/attribution/adjust_custom_event_controller.h"
#include "ads/mediation/mo_pub_rx_installer.h"
#include "contracts/levels/unlockable_content.h"
#include "data/catalogue/game_configuration_installer.h"
#include "data/remote_config/remote_config_service_installer.h"
#include "data/save/baselode_user_installer.h"
#include "data/save/user_installer.h"
#include "framework/common_installer.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "levels/missions/missions_controller.h"
#include "screens/state/transition_installer.h"
#include "services/gdpr/gdpr_popup_controllers.h"
#include "services/haptics/vibration_installers.h"
#include "services/options/options_controllers.h"
#include "services/privacy_policy/privacy_policy_controllers.h"
#include "services/rate/rate_application_controller.h"
#include "services/social/social_installer.h"
#include "template/ads/ad_installer.h"
#include "template/animations/list_item_animations_controller.h"
#include "template/gallery/category_list.h"
#include "template/gallery/level_list.h"
#include "template/gallery/level_menu_installer.h"
#include "template/main_scene/plugin_initialization_order_installer.h"
#include "template/missions/game_missions_installer.h"
#include "template/navigation/navigation_menu_installer.h"
#include "template/popups/baselode_popup_installer.h"
#include "template/popups/popup_type.h"
#include "template/preferences/user_preferences_installer.h"
#include "template/records/level_records.h"
#include "template/records/mission_level_configuration_data.h"
#include "template/records/rewarded_ad_source_type.h"
#include "template/remote_config/remote_config_default_values_service.h"
#include "template/requests/baselode_transition_installer.h"
#include "template/unlocking/unlockable_content_installer.h"
#include "ui/list/infinite_list_installer.h"
#include "ui/safe_area_provider.h"

namespace baselode {

// Shares ownership of both objects and refuses to be built without them, so InstallBindings uses
// them unchecked. The colours field is public, so it must not be cleared before InstallBindings
// runs.
MainSceneInstaller::MainSceneInstaller(std::shared_ptr<AllCategoryConfigurationScript> categoryColors,
                                       std::shared_ptr<PlaceholderGameScene> gameScene)
    : allCategoryConfigurationScript(std::move(categoryColors)), placeholderGameScene_(std::move(gameScene)) {
    // Tests the fields and not the parameters, which are empty after the moves above.
    if (!allCategoryConfigurationScript)
        throw framework::ArgumentNullException("allCategoryConfigurationScript");
    if (!placeholderGameScene_)
        throw framework::ArgumentNullException("placeholderGameScene");
}

// The aliases name the records that the installers are closed over, and installers take them in
// differing orders. A new line has to follow the parameter list of its own installer:
// UserInstaller gets L, C, R, S, while UnlockableContentInstaller gets L, C, S, R.
void MainSceneInstaller::InstallBindings() {
    using L = LevelConfigData;
    using C = CategoryConfigurationData;
    using S = LevelSaveData;
    using R = LevelResultData;
    using M = MissionLevelConfigurationData;
    using Source = RewardedAdSourceType;
    using Popup = PopupType;
    di::Container& container = GetContainer();

    // Binds the very object the scene was given, so a change to its colours reaches its consumers.
    // It is registered before the installers run.
    container.Bind<AllCategoryConfigurationScript>().FromInstance(allCategoryConfigurationScript);
    container.Install<services::GdprInstaller<Popup>>();
    container.Install<services::PrivacyPolicyInstaller<Popup>>();
    container.Install<services::ContactUsInstaller>();
    container.Install<ads::MoPubRxInstaller<Source>>();
    container.Install<ads::AdjustInstaller>();
    container.Install<ads::AdjustCustomEventTaggingInstaller<L, S, Source>>();
    container.Install<AdInstaller<L, C, S>>();
    container.Install<ads::FirebaseTagInstaller<L, R, S, Source>>();
    container.Install<data::RemoteConfigServiceInstaller>();
    container.Install<BaselodeTransitionInstaller<L, C>>();
    container.Install<PluginInitializationOrderInstaller>();
    container.Install<RemoteConfigInstaller>();
    container.Install<data::UserInstaller<L, C, R, S>>();
    container.Install<UserPreferencesInstaller>();
    container.Install<screens::TransitionInstaller<L, C, R, S>>();
    container.Install<data::GameConfigurationInstaller<L, C>>();
    container.Install<framework::CommonInstaller>();
    container.Install<services::CommonVibrationInstaller>();
    container.Install<services::VibrationInstaller>();
    container.Install<services::SocialInstaller<L, R, Source>>();
    container.Install<UnlockableContentInstaller<L, C, S, R>>();
    container.Install<NavigationMenuInstaller>();
    // Besides its type arguments this installer gets the placeholder game's scene objects, which
    // the constructor has checked for null.
    container.Install<GameInstaller<L, S, R>>(placeholderGameScene_);
    // Bound directly as a controller, with no installer around it.
    framework::DiContainerExtensions::BindController<ui::SafeAreaProviderController>(container);
    container.Install<BaselodePopupInstaller<S, L>>();
    container.Install<data::BaselodeUserInstaller<L, S>>();
    container.Install<services::NativeSharingInstaller>();
    container.Install<services::RateApplicationInstaller<Popup>>();
    container.Install<services::ApplicationVersionInstaller>();
    // The id and the row type have to agree with the configuration that BuildGalleryLists binds
    // under "Splash/CategoryList". A change on one side alone would leave the list without its
    // configuration.
    container.Install<ui::InfiniteListV3Installer<CategoryListItemExposer<L, C, S>>>(
        std::string("Splash/CategoryList"));
    // The same installer template serves both lists, and the row type and id keep their bindings
    // apart.
    container.Install<ui::InfiniteListV3Installer<TwoLevelsListItemExposer<L, C, S>>>(std::string("Splash/LevelList"));
    container.Install<LevelMenuInstaller<L, C, S, R, Popup>>();
    container.Install<GameAnimationsInstaller<L, C, R, S>>();
    // The general missions feature is closed over M, which has no other use here; the template's
    // own mission bindings follow.
    container.Install<levels::MissionsInstaller<M>>();
    container.Install<GameMissionsInstaller>();
}

}  // namespace baselode
