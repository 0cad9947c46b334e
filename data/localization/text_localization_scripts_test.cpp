/*
 * Checks the text scripts on scene objects, with the engine and the localisation feature both
 * running. LocalizedScene starts the container at once; AddScript puts a script on a new object,
 * Step lets the engine start it, and Request loads the table. The tests vary the order of Step and
 * Request, since a script must be filled whether the table arrives before or after it.
 */
#include "data/localization/text_localization_scripts.h"

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contracts/gameplay/startup_signals.h"
#include "data/localization/localization_installer.h"
#include "data/localization/text_asset.h"
#include "platform/di/container.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"

namespace {

using gameplay::WantToInitializeLocalizationInfo;

// The engine, the localisation feature in a container, and a way to send the start-up request.
struct LocalizedScene {
    LocalizedScene() {
        container.Bind<rx::IObservable<WantToInitializeLocalizationInfo>>().FromInstance(requests);
        container.Install<data::LocalizationInstallerFromFile>(std::make_shared<data::TextAsset>(
            "localization/localization.csv", "Keys,en_US,fr_FR\nPLAY,Play,Jouer\nQUIT,Quit,Quitter\n"));
        container.Start();
    }
    LocalizedScene(const LocalizedScene&) = delete;
    LocalizedScene& operator=(const LocalizedScene&) = delete;

    template <class TScript>
    std::shared_ptr<TScript> AddScript(const std::string& key, const std::string& sceneText, bool inject = true) {
        // The object's name appears in the error of a script that was not injected, and the last
        // test looks for it.
        auto script = engine::SceneObject::Create("Label")->AddComponent<TScript>();
        script->Key = key;
        script->Text = sceneText;
        // Injection has to happen before the next Step, because Start checks the injected
        // pointers.
        if (inject)
            container.Inject(script);
        return script;
    }

    void Request() { requests->OnNext(WantToInitializeLocalizationInfo{}); }

    // Members are destroyed in reverse order, so the container goes first and the engine and
    // device language outlive it.
    engine::ScopedSystemLanguage language{"French"};
    engine::testing::EngineScope engine;
    // A plain subject forgets a request that nobody hears, which is why the constructor has
    // already started the container.
    std::shared_ptr<rx::Subject<WantToInitializeLocalizationInfo>> requests =
        std::make_shared<rx::Subject<WantToInitializeLocalizationInfo>>();
    di::Container container;
};

template <class TScript>
class DataLocalizationTextScript : public ::testing::Test {};

using Scripts = ::testing::Types<data::TextLocalizationScript, data::WorldTextLocalizationScript,
                                 data::RichWorldTextLocalizationScript, data::RichUiTextLocalizationScript>;
// The test below runs once for each of the four script types.
TYPED_TEST_SUITE(DataLocalizationTextScript, Scripts);

TYPED_TEST(DataLocalizationTextScript, ShowsTheTranslationOnceTheTableIsReady) {
    LocalizedScene scene;
    auto script = scene.template AddScript<TypeParam>("PLAY", "Play (scene)");
    // The script starts and subscribes here, but the table is not loaded yet, so the scene's text
    // stays.
    scene.engine.Step();
    EXPECT_EQ(script->Text, "Play (scene)");

    scene.Request();
    // The text changes within the request itself, with no further frame.
    EXPECT_EQ(script->Text, "Jouer");
}

TEST(DataLocalizationText, AScriptStartedAfterTheTableIsLoadedIsFilledAtOnce) {
    LocalizedScene scene;
    scene.Request();
    auto script = scene.AddScript<data::TextLocalizationScript>("QUIT", "");
    // The ready stream replays its value as Start subscribes, so no second request is needed.
    scene.engine.Step();
    EXPECT_EQ(script->Text, "Quitter");
}

TEST(DataLocalizationText, AnEmptyKeyKeepsTheSceneText) {
    engine::ScopedLogCapture log;
    LocalizedScene scene;
    auto script = scene.AddScript<data::RichUiTextLocalizationScript>("", "Tessaroon");
    scene.engine.Step();
    // The ready stream does fire here; the empty key makes the script skip the lookup.
    scene.Request();
    EXPECT_EQ(script->Text, "Tessaroon");
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST(DataLocalizationText, ADestroyedScriptStopsListening) {
    LocalizedScene scene;
    auto script = scene.AddScript<data::TextLocalizationScript>("PLAY", "Play (scene)");
    scene.engine.Step();
    engine::Destroy(script->Owner());
    // The engine gets a frame to carry out the destruction. The test's own pointer keeps the
    // script's memory alive, so its text can still be read afterwards.
    scene.engine.Step();
    scene.Request();
    EXPECT_EQ(script->Text, "Play (scene)");
}

TEST(DataLocalizationText, AScriptThatWasNeverInjectedLogsWhyAndKeepsItsText) {
    engine::ScopedLogCapture log;
    LocalizedScene scene;
    auto script = scene.AddScript<data::WorldTextLocalizationScript>("PLAY", "Play (scene)", false);
    // Start throws in this frame. The engine logs the exception and goes on, so Step itself
    // returns normally.
    scene.engine.Step();
    scene.Request();
    EXPECT_EQ(script->Text, "Play (scene)");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error,
                                    "WorldTextLocalizationScript on 'Label' has no localization manager"));
}

}  // namespace
