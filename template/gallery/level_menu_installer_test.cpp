/*
 * Installs the gallery bindings over fake views and neighbours and walks one path through them:
 * open a category, swipe to the next, tap a level. The fakes supply the input (a click, an active
 * flag, a raw clicked level) and the checks read what the resolved controllers made of it. The
 * order of the set-up matters: the neighbours are bound first, then the installer runs, the
 * listener is injected, the container starts, and the end of loading is announced last.
 */
#include "template/gallery/level_menu_installer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "data/localization/localization_manager.h"
#include "platform/engine/scene_object.h"
#include "template/gallery/testing/gallery_fakes.h"
#include "template/gallery/testing/gallery_world.h"

namespace baselode {
namespace {

using Installer =
    LevelMenuInstaller<LevelConfigData, CategoryConfigurationData, LevelSaveData, LevelResultData, testing::TestPopup>;
using Categories = ICategoryController<LevelConfigData, CategoryConfigurationData>;
using LevelListAnimator = ui::GeneratedEventDispatcher::ShowHideLeftRightAC::ShowHideLeftRightACDispatcher;
using LevelMenuAnimator = ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher;

// The gallery installed whole over its neighbours: browse to the second category with a swipe, then tap a level.
TEST(TemplateLevelMenuInstaller, TheGalleryWorksEndToEnd) {
    testing::GalleryWorld world(R"({"categories": [{"id": "1"}, {"id": "2"}],
        "levels": [{"id": "1", "cid": "1"}, {"id": "2", "cid": "2", "rad": true}]})");
    auto views = std::make_shared<testing::FakeGalleryViews>();
    auto listener = std::make_shared<SwipeListener>();
    listener->minDistance = 50.0f;
    listener->maxTime = 1.0f;
    auto root = engine::SceneObject::Create("Splash");
    auto localization = std::make_shared<data::LocalizationManager>();
    // Only the header row is given, so the table has a language but no entries.
    localization->LoadFromString("Keys,en_US\n");
    localization->SetLanguage("en_US");
    auto& c = world.container;
    // One object answers for all three view interfaces, so the test changes it directly and the
    // controllers see the change.
    c.Bind<ILevelListState, ICategoryCarouselState, ICategoryListEvents>().FromInstance(views);
    c.Bind<screens::IPopupController<testing::TestPopup>>().FromInstance(std::make_shared<testing::FakePopups>());
    c.Bind<SwipeListener>().FromInstance(listener);
    c.Bind<LevelListAnimator>().FromInstance(root->AddComponent<LevelListAnimator>());
    c.Bind<LevelMenuAnimator>().FromInstance(root->AddComponent<LevelMenuAnimator>());
    c.Bind<LevelMenuExposer>().FromInstance(root->AddComponent<LevelMenuExposer>());
    c.Bind<LevelMenuHeaderProgressionAnimationScript>().FromInstance(
        root->AddComponent<LevelMenuHeaderProgressionAnimationScript>());
    // The component is created as the full template type but bound as CategoryMenuHeaderView,
    // hence the cast to the type that is asked for.
    c.Bind<CategoryMenuHeaderView>().FromInstance(std::static_pointer_cast<CategoryMenuHeaderView>(
        root->AddComponent<CategoryMenuHeaderExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>>()));
    c.Bind<CategoryCompletedAnimationExposer>().FromInstance(root->AddComponent<CategoryCompletedAnimationExposer>());
    c.Bind<AllCategoryConfigurationScript>().FromInstance(std::make_shared<AllCategoryConfigurationScript>());
    c.Bind<data::ILocalizationManager>().FromInstance(localization);
    c.Bind<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(
        screens::testing::MakeStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>());
    c.Install<Installer>();
    // The listener was made with make_shared, not by the container, so its navigation is filled in
    // here, before the drag that uses it.
    c.Inject(listener);
    c.Start();
    world.loadingCompleted->Emit();

    const auto categories = c.Resolve<Categories>();
    const auto state = c.Resolve<ISplashMenuStateController>()->CurrentState();
    categories->SetCurrentCategory(framework::Optionals::Of(world.CategoryOf("1")));
    // The click carries no category, so the current category is set separately above. The click
    // itself only changes the menu state.
    views->click.OnNext(rx::Unit{});
    EXPECT_EQ(state->Value(), SplashMenuState::Level);

    views->active.SetValue(true);
    // A disabled listener ignores drags, so the rest would prove nothing if this failed.
    ASSERT_TRUE(listener->Enabled());
    listener->OnBeginDrag({400, 0});
    world.scope.time.Clock().Advance(std::chrono::milliseconds(100));
    listener->OnEndDrag({200, 0});
    // From 400 to 200 is 200 pixels leftwards in 0.1 seconds, within the limits of 50 pixels and 1
    // second, so the gallery moves on from category 1 to 2.
    EXPECT_EQ(categories->CurrentCategory()->Value().Value, world.CategoryOf("2"));

    const auto clicks = c.Resolve<levels::ILevelClickedController<LevelConfigData>>();
    clicks->LastRawClickedLevel().SetValueAndForceNotify(world.LevelOf("2"));
    EXPECT_EQ(clicks->LastClickedLevel()->Value().ClickedLevelIntent, levels::ClickedLevelIntent::DisplayRewardedAd);
    // The tap alone unlocks nothing: the level service still refuses level 2.
    EXPECT_FALSE(c.Resolve<levels::ILevelService<LevelConfigData>>()->IsLevelPlayable(*world.LevelOf("2")));
}

}  // namespace
}  // namespace baselode
