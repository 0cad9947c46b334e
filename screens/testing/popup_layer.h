/*
 * Creates the objects that popup content is shown on, along with localization, save data,
 * catalogue and economy neighbours, and registers them in a container for the code under test to
 * resolve. The root objects, texts and icons are created inside Bind; the rest exists once the
 * struct is constructed. A test keeps the struct and changes its writable members, while the
 * container hands out the same objects, some of them as contracts or read-only views.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "data/localization/localization_manager.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/popup_world.h"
#include "ui/progress_bars.h"

// The popup layer's content objects and the neighbours the popup content reads, bound under their identifiers:
// what the game's popup installer needs beside the popup requests' neighbours.

namespace screens::testing {

struct PopupLayer {
    using LevelData = levels::LevelConfigData;
    using Catalogue = data::CurrentGameConfiguration<LevelData, levels::CategoryConfigurationData>;

    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create(std::string(PopupCamera))->AddComponent<engine::Camera>();
    std::shared_ptr<engine::Canvas> canvas =
        engine::SceneObject::Create(std::string(PopupCanvas))->AddComponent<engine::Canvas>();
    // Empty until Bind, which appends one object per popup root in the order of its list, so
    // roots[4] is the rewarded root. A second Bind would append seven more.
    std::vector<std::shared_ptr<engine::SceneObject>> roots;
    std::shared_ptr<ui::ProgressBarScript> progressBar =
        engine::SceneObject::Create("Popup/DownloadAsset/ProgressBar")->AddComponent<ui::ProgressBarScript>();
    std::shared_ptr<ui::FeedbackButtonScript> downloadButton =
        MakeFeedbackButton(std::string(PopupDownloadAssetMainButton));
    // The buffer of one keeps the last signal, so an observer that subscribes after Bind still
    // receives it.
    std::shared_ptr<rx::ReplaySubject<gameplay::LocalizationInitializedInfo>> localizationReady =
        std::make_shared<rx::ReplaySubject<gameplay::LocalizationInitializedInfo>>(1);
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>> save{
        data::CurrentUserSaveData<levels::LevelSaveData>{}};
    rx::ReactiveProperty<Catalogue> catalogue{Catalogue{}};
    std::shared_ptr<FakeUserAttributes> economy = std::make_shared<FakeUserAttributes>();

    static std::shared_ptr<engine::RichText> Text(std::string_view name) {
        return engine::SceneObject::Create(std::string(name))->AddComponent<engine::RichText>();
    }

    // Localisation has answered already.
    void Bind(di::Container& container) {
        // The table has one language column and one key: with en_US selected, PopupQuit_Game reads
        // "Quit?". Both steps come before the ready signal, so an observer reacting to it finds
        // the text in place.
        localization->LoadFromString("Keys,en_US\nPopupQuit_Game,Quit?\n");
        localization->SetLanguage("en_US");
        localizationReady->OnNext({});
        container.Bind<engine::Camera>().FromInstance(camera).WithId(std::string(PopupCamera));
        container.Bind<engine::Canvas>().FromInstance(canvas).WithId(std::string(PopupCanvas));
        for (auto id : {PopupChoiceRoot, PopupNotificationRoot, PopupGdprRoot, PopupPrivacyPolicyRoot,
                        PopupRewardedRoot, PopupRateRoot, PopupDownloadAssetRoot}) {
            roots.push_back(engine::SceneObject::Create(std::string(id)));
            container.Bind<engine::Transform>()
                .FromInstance(roots.back()->GetComponent<engine::Transform>())
                .WithId(std::string(id));
        }
        // These texts are not stored in the struct, so a test reaches them through the container
        // under the same identifiers.
        for (auto id : {PopupChoiceMainText, PopupRewardedTitleText, PopupRewardedMainText, PopupNotificationMainText,
                        PopupDownloadAssetMainText})
            container.Bind<engine::RichText>().FromInstance(Text(id)).WithId(std::string(id));
        for (auto id : {PopupRewardedIconEndGame, PopupRewardedIconLevelUnlock})
            container.Bind<engine::RectTransform>()
                .FromInstance(engine::SceneObject::Create(std::string(id))->AddComponent<engine::RectTransform>())
                .WithId(std::string(id));
        // Bound under the download root's identifier, not its own object name. The root's
        // Transform has that identifier too, and the requested type tells the two apart.
        container.Bind<ui::ProgressBarScript>().FromInstance(progressBar).WithId(std::string(PopupDownloadAssetRoot));
        // Bound as the concrete script, whereas PopupNeighbours binds its feedback buttons as
        // ui::IClickStream, so a reader must request this type.
        container.Bind<ui::FeedbackButtonScript>()
            .FromInstance(downloadButton)
            .WithId(std::string(PopupDownloadAssetMainButton));
        container.Bind<rx::IObservable<gameplay::LocalizationInitializedInfo>>().FromInstance(localizationReady);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        // The container gets a read-only view; a test publishes new save data by calling SetValue
        // on the save member.
        container.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        container.Bind<rx::IReadOnlyReactiveProperty<Catalogue>>().FromInstance(catalogue.AsReadOnly());
        container.Bind<gameplay::IUserAttributesController>().FromInstance(economy);
    }
};

}  // namespace screens::testing
