/*
 * Runs the localisation start-up step inside a real container and checks what it answers, what it
 * logs and what it leaves in the manager. The Localization fixture installs the feature around a
 * given text asset; Start then resolves the manager and the two streams, and Request pushes a
 * start-up request into the bound subject. The manager, the answers and the ready stream are null
 * until Start has run, so a test calls it before reading them. Answers are counted by a
 * subscription made once the container is running, while ReadyCount asks the replaying stream
 * afresh on each call.
 */
#include "data/localization/localization_startup.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contracts/gameplay/startup_signals.h"
#include "data/localization/localization_helper.h"
#include "data/localization/localization_installer.h"
#include "data/localization/localization_manager.h"
#include "data/localization/text_asset.h"
#include "framework/exceptions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/rx/rx.h"

namespace {

using engine::LogLevel;
using gameplay::LocalizationInitializedInfo;
using gameplay::WantToInitializeLocalizationInfo;

// The names are matched exactly and with their case: "German" gives de_DE, but "german" falls back
// to en_US, as do the empty name and a language without a translation.
TEST(DataLocalizationHelper, MapsTheDevicesLanguageToALanguageCode) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Dutch", "nl_NL"},      {"French", "fr_FR"},  {"German", "de_DE"},  {"Italian", "it_IT"},
        {"Portuguese", "pt_BR"}, {"Spanish", "es_ES"}, {"Turkish", "tr_TR"}, {"English", "en_US"},
        {"Japanese", "en_US"},   {"Unknown", "en_US"}, {"", "en_US"},        {"german", "en_US"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_EQ(data::LocalizationHelper::GetLanguageCode(language), code) << language;

    // The override lasts until the end of the test and makes the device report German, so the call
    // without an argument has to give de_DE.
    engine::ScopedSystemLanguage device("German");
    EXPECT_EQ(data::LocalizationHelper::GetDeviceLanguageCode(), "de_DE");
}

// Three languages with three different texts for PLAY, so a test can tell from the text alone
// which column was chosen.
const std::string Table = "Keys,en_US,fr_FR,de_DE\nPLAY,Play,Jouer,Spielen\n";

// A container with the localisation feature, the chain's request stream and a way to watch the answers.
struct Localization {
    explicit Localization(std::shared_ptr<data::TextAsset> asset) {
        // The step receives its requests by injection, so this stream has to be bound before the
        // container starts.
        container.Bind<rx::IObservable<WantToInitializeLocalizationInfo>>().FromInstance(requests);
        container.Install<data::LocalizationInstallerFromFile>(std::move(asset));
    }

    // The counting subscription points at this object, so it is ended before the members are
    // destroyed.
    ~Localization() { subscriptions.Dispose(); }
    // A copy would share the subscription, whose callback would go on counting in the first
    // object.
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    void Start() {
        container.Start();
        manager = container.Resolve<data::LocalizationManager>();
        answers = container.Resolve<rx::IObservable<LocalizationInitializedInfo>>();
        ready = container.Resolve<data::ILocalizationManagerReadyStream>();
        // Subscribed after the container has started, so an answer given during the start is not
        // counted here; for that case a test looks at ReadyCount.
        subscriptions.Add(rx::From(answers).Subscribe([this](const LocalizationInitializedInfo&) { ++answered; }));
    }

    void Request() { requests->OnNext(WantToInitializeLocalizationInfo{}); }

    // Counts what the stream hands over during the subscription itself: 1 when a value is being
    // replayed, 0 when the table is not ready yet. The callback writes to a local variable, so the
    // subscription is ended before the return.
    int ReadyCount() {
        int count = 0;
        auto subscription = rx::From(ready).Subscribe([&](rx::Unit) { ++count; });
        subscription->Dispose();
        return count;
    }

    // A replaying subject keeps a request that nobody hears yet, which lets a test call Request
    // before Start.
    std::shared_ptr<rx::ReplaySubject<WantToInitializeLocalizationInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeLocalizationInfo>>();
    di::Container container;
    std::shared_ptr<data::LocalizationManager> manager;
    std::shared_ptr<rx::IObservable<LocalizationInitializedInfo>> answers;
    std::shared_ptr<data::ILocalizationManagerReadyStream> ready;
    rx::CompositeDisposable subscriptions;
    int answered = 0;
};

TEST(DataLocalizationStartup, LoadsTheTablePicksTheDeviceLanguageAndAnswersOnce) {
    engine::ScopedLogCapture log;
    engine::ScopedSystemLanguage device("French");
    Localization localization(std::make_shared<data::TextAsset>("localization/localization.csv", Table));
    localization.Start();
    // The interface and the concrete type must give the same object; otherwise the step would fill
    // one manager and the test would read another.
    EXPECT_EQ(localization.container.Resolve<data::ILocalizationManager>().get(),
              static_cast<data::ILocalizationManager*>(localization.manager.get()));
    // Starting the container alone loads nothing: no language is chosen and the ready stream has
    // no value until a request arrives.
    EXPECT_EQ(localization.manager->CurrentLang(), "");
    EXPECT_EQ(localization.ReadyCount(), 0);

    localization.Request();
    EXPECT_EQ(localization.answered, 1);
    EXPECT_EQ(localization.manager->CurrentLang(), "fr_FR");
    EXPECT_EQ(localization.manager->Get("PLAY"), "Jouer");

    // The answer is not replayed; the ready stream keeps it.
    int late = 0;
    // This subscriber comes after the first answer, so it would hear one at once if the answers
    // were replayed.
    auto lateSubscription =
        rx::From(localization.answers).Subscribe([&](const LocalizationInitializedInfo&) { ++late; });
    EXPECT_EQ(late, 0);
    EXPECT_EQ(localization.ReadyCount(), 1);
    EXPECT_TRUE(log.Sink().Lines().empty());

    // A second request reloads the table and answers again.
    localization.manager->ResetTrad();
    localization.Request();
    // The counts differ by one because the late subscriber missed the first answer: 2 for the
    // early one, 1 for the late one.
    EXPECT_EQ(localization.answered, 2);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(localization.manager->Get("PLAY"), "Jouer");
}

TEST(DataLocalizationStartup, ARequestSentBeforeTheContainerStartsIsAnsweredAtStart) {
    engine::ScopedSystemLanguage device("Japanese");
    Localization localization(std::make_shared<data::TextAsset>("localization/localization.csv", Table));
    // Nobody listens yet. The replaying subject holds the request and delivers it when the step
    // subscribes during Start.
    localization.Request();
    localization.Start();
    // The ready stream starts before the step, so it heard the answer given during the start.
    EXPECT_EQ(localization.ReadyCount(), 1);
    // Japanese has no translation, so the step takes the English default.
    EXPECT_EQ(localization.manager->CurrentLang(), "en_US");
}

TEST(DataLocalizationStartup, ATableThatCannotBeLoadedIsLoggedAndLeavesTheStepUnanswered) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"", "line 1: the text is empty: there is no header row"},
        {"Keys,en_US\nPLAY,\"Play\n", "line 2: a quoted field opened here is not closed before the end of the text"},
        {"Keys,en_US\nPLAY,Play,Jouer\n", "line 2: the record has 3 fields where the header row has 2 fields"},
        {"Keys,en_US\nPLAY,Play\nPLAY,Again\n", "line 3: the key \"PLAY\" appears twice in the table"},
    };
    // Each case has its own log and container, so the error of one case cannot satisfy the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        engine::ScopedLogCapture log;
        engine::ScopedSystemLanguage device("French");
        Localization localization(std::make_shared<data::TextAsset>("localization/broken.csv", c.text));
        localization.Start();
        localization.Request();
        EXPECT_EQ(localization.answered, 0);
        EXPECT_EQ(localization.ReadyCount(), 0);
        // The device reports French, yet no language is set: a failed load ends the step before
        // the choice.
        EXPECT_EQ(localization.manager->CurrentLang(), "");
        EXPECT_THAT(log.Sink().Messages(LogLevel::Error),
                    ::testing::ElementsAre("LocalizationManagerInitializeController - The localization table "
                                           "\"localization/broken.csv\" cannot be loaded: " +
                                           c.problem));
    }
}

// A quote opens a quoted field only at the field's start. In Say "hi" it follows other text, so it
// stays part of the text and costs a warning, not the whole table.
TEST(DataLocalizationStartup, AStrayQuoteInATextIsReadAsItStandsAndTheStepAnswers) {
    engine::ScopedLogCapture log;
    engine::ScopedSystemLanguage device("English");
    Localization localization(
        std::make_shared<data::TextAsset>("localization/localization.csv", "Keys,en_US\nPLAY,Play\nSAY,Say \"hi\"\n"));
    localization.Start();
    localization.Request();
    EXPECT_EQ(localization.answered, 1);
    EXPECT_EQ(localization.manager->Get("SAY"), "Say \"hi\"");
    EXPECT_THAT(log.Sink().Messages(LogLevel::Warning),
                ::testing::ElementsAre(::testing::StartsWith("line 3: a double quote inside an unquoted field")));
}

TEST(DataLocalizationStartup, TheInstallerReadsTheTableFromTheReadOnlyAssets) {
    engine::ScopedLogCapture log;
    // The temporary folder takes the place of the read-only assets while it lives, so the files
    // are written before anything is loaded.
    engine::ScopedTempAssetsFolder assets;
    assets.WriteFile("localization/localization.csv", Table);
    assets.WriteFile("other/table.csv", "Keys,en_US\nPLAY,Go\n");

    // Without an argument the installer takes the table from its fixed path.
    data::LocalizationInstallerFromFile shipped;
    EXPECT_EQ(shipped.LocalizationFile()->Name(), "localization/localization.csv");
    EXPECT_EQ(shipped.LocalizationFile()->Text(), Table);
    EXPECT_FALSE(shipped.LocalizationFile()->ReadError().has_value());

    // PLAY reads "Go" only in this second file, which proves that the asset handed over is used
    // and not the one at the fixed path.
    Localization localization(data::TextAsset::Load("other/table.csv"));
    localization.Start();
    localization.Request();
    EXPECT_EQ(localization.answered, 1);
    EXPECT_EQ(localization.manager->Get("PLAY"), "Go");
    EXPECT_TRUE(log.Sink().Lines().empty());

    // A null asset is refused when the installer is made, before any container is involved.
    EXPECT_THROW(data::LocalizationInstallerFromFile(std::shared_ptr<data::TextAsset>()),
                 framework::ArgumentNullException);
}

TEST(DataLocalizationStartup, AMissingOrRefusedFileIsReportedByTheStep) {
    engine::ScopedTempAssetsFolder assets;
    // Two ways to fail: a file that does not exist, and a path that climbs out of the assets
    // folder.
    for (const std::string path : {"localization/missing.csv", "../outside.csv"}) {
        SCOPED_TRACE(path);
        engine::ScopedLogCapture log;
        const auto asset = data::TextAsset::Load(path);
        // Load does not throw for either path; the reason travels inside the asset until the step
        // logs it.
        ASSERT_TRUE(asset->ReadError().has_value());
        Localization localization(asset);
        localization.Start();
        localization.Request();
        EXPECT_EQ(localization.answered, 0);
        const auto errors = log.Sink().Messages(LogLevel::Error);
        // A fatal check, because the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u);
        // Only the start is compared, since the reason that follows depends on the path and the
        // failure.
        EXPECT_THAT(errors[0], ::testing::StartsWith("LocalizationManagerInitializeController - The localization "
                                                     "table \"" +
                                                     path + "\" cannot be read: "));
    }
}

}  // namespace
