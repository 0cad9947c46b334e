/*
 * Binds the level menu's controllers and services into the container when the installer runs. The
 * class parameters carry the game's own level, category and save types into the generic
 * controllers, so one installer serves different data types. The last binding exposes the list
 * controller's rows as a read-only property, so a consumer can depend on the rows without knowing
 * the controller.
 */
#pragma once

#include <memory>

#include "framework/di_container_extensions.h"
#include "levels/bundles/assets_service.h"
#include "levels/level_service.h"
#include "levels/menu/camera_3d_level_menu_move_controller.h"
#include "levels/menu/category_unlock_animation_controller.h"
#include "levels/menu/items_to_display_in_list_controller.h"
#include "levels/menu/level_clicked_controller.h"
#include "levels/menu/level_viewer_controller.h"
#include "platform/di/container.h"

namespace levels {

// The level menu's controllers and services. The scrolling list of its rows is installed before it, the list
// item animations after it.
template <class TLevelConfigData, class TLevelResultData, class TCategoryConfigData, class TLevelSaveData,
          class TUnlockableLevel, class TUnlockableCategory>
class LevelMenuInstaller final : public di::Installer {
public:
    using Items = ItemsToDisplayInListController<TLevelConfigData, TCategoryConfigData>;

    void InstallBindings() override {
        auto& container = GetContainer();
        using Bind = framework::DiContainerExtensions;
        Bind::BindController<ClickOnCategoryToBuyController<TLevelConfigData, TCategoryConfigData>>(container);
        Bind::BindController<LevelClickedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(container);
        Bind::BindController<LevelViewerController<TLevelConfigData>>(container);
        Bind::BindController<Camera3DLevelMenuMoveController>(container);
        Bind::BindController<LevelMenuAnimationBackRootController>(container);
        Bind::BindController<LevelMenuBackgroundVisibilityController>(container);
        Bind::BindController<Items>(container);
        Bind::BindController<CategoryUnlockAnimationController>(container);
        Bind::BindService<CategoryService<TLevelConfigData, TCategoryConfigData>>(container);
        Bind::BindService<LevelService<TLevelConfigData, TLevelSaveData, TUnlockableLevel, TUnlockableCategory>>(
            container);
        Bind::BindService<AssetsService>(container);
        // The getter reads the property from the Items controller bound above. The template
        // keyword before FromGetter is required, because the binder's type depends on the class
        // parameters and the angle bracket would otherwise parse as less-than.
        container.template Bind<rx::IReadOnlyReactiveProperty<typename Items::Rows>>().template FromGetter<Items>(
            [](Items& items) { return items.ItemsToDisplayInList(); });
    }
};

}  // namespace levels
