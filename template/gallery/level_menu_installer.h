/*
 * Registers the level menu's controllers, services and streams with the dependency container, so
 * that one install makes the gallery available by contract. The template arguments carry the
 * game's level, category, save, result and popup types down to the bindings that need them. The
 * bound classes reach each other through the interfaces in their Contracts lists, and what they
 * ask for beyond these bindings has to be bound elsewhere before it is resolved.
 */
#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_headers.h"
#include "template/gallery/level_clicked_controller.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/playing_level_list_item_animation_stream.h"
#include "template/gallery/splash_menu_state.h"
#include "template/gallery/swipe_listener.h"

namespace baselode {

// The gallery's bindings. The scene makes its components known to the container (the lists' configurations,
// the carousel, the swipe listener, the header views and the animator bindings); the popup kinds are the
// template's.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData,
          class TPopupType>
class LevelMenuInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        di::Container& container = GetContainer();
        Extensions::BindController<
            LevelListController<TLevelConfigData, TCategoryConfigData, TLevelSaveData, TLevelResultData>>(container);
        Extensions::BindController<LevelClickedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(
            container);
        Extensions::BindController<CategoryController<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(
            container);
        Extensions::BindController<GalleryHeaderController>(container);
        // Its contract list is empty, so no other class resolves it. It acts only by switching the
        // SwipeListener, which is not bound here.
        Extensions::BindController<SwipeListenerController<TPopupType>>(container);
        Extensions::BindController<CategoryCompletedAnimationController<TLevelConfigData, TCategoryConfigData>>(
            container);
        Extensions::BindController<SplashMenuStateController>(container);
        Extensions::BindService<CategoryService<TLevelConfigData, TCategoryConfigData>>(container);
        // This is the template's own class from level_rules.h, while CategoryService above is an
        // alias of the game's.
        Extensions::BindService<LevelService<TLevelConfigData, TLevelSaveData>>(container);
        Extensions::BindStream<WantToHideGalleryAllCategoriesHeaderStream>(container);
        Extensions::BindStream<WantToShowGalleryAllCategoriesHeaderStream>(container);
        // One binding serves both the listening and the dispatching interface.
        Extensions::BindStream<PlayingLevelListItemAnimationStream>(container);
    }
};

}  // namespace baselode
