// What the configuration sources hold never reaches the log: a marker value planted in each source, in the places
// where reading it fails or warns, must appear in no log line and in no error that the program logs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/levels/level_save_data.h"
#include "data/catalogue/game_configuration_json.h"
#include "data/localization/localization_manager.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_controller.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "data/remote_config/remote_config_service_installer.h"
#include "data/save/user_save_data_json.h"
#include "framework/config_assets.h"
#include "platform/di/container.h"
#include "platform/engine/application.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/engine/time_source.h"
#include "platform/json/json_fields.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_config_document.h"
#include "platform/sdk/web_remote_config_fetcher.h"
#include "platform/web/http_client.h"
#include "platform/web/testing/loopback_server.h"

namespace {

using namespace std::chrono_literals;

// A text and a number that nothing writes on its own.
const std::string kMarker = "Qx7SecretMarker";
// Thirteen digits: too large for a 32-bit integer but not for a 64-bit one, so the number also
// serves to make range checks fail.
const std::string kNumber = "9876543210123";

// One reading that is expected to fail or warn, with a name that tells the cases apart in a test
// failure.
struct Source {
    std::string name;
    std::function<void()> read;
};

// Reads the source with the log captured. What escapes is logged as the engine logs an exception that escapes a
// frame (and as the program's main logs one), so that it is checked too.
std::vector<std::string> LogOf(const std::function<void()>& read) {
    // The capture covers the handler below as well, so an escaped exception ends up among the
    // checked lines.
    engine::ScopedLogCapture log;
    try {
        read();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    // Copied out because the captured lines go away with the capture when the function returns.
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Sink().Lines())
        lines.push_back(line.Message);
    return lines;
}

void ExpectNoMarker(const std::vector<Source>& sources) {
    for (const Source& source : sources) {
        // The name may itself hold the marker. It goes to the test's own output, not to the
        // captured log.
        SCOPED_TRACE(source.name);
        const auto lines = LogOf(source.read);
        // Each source reached a failure or a warning: otherwise it shows nothing.
        EXPECT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(kMarker)));
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(kNumber)));
        }
    }
}

class DataNoContentInLogs : public ::testing::Test {
protected:
    // Loaded data assets stay cached beyond one test, while the temporary folder does not, so the
    // cache is emptied to keep a later test from receiving an old asset.
    ~DataNoContentInLogs() override { engine::DataAssets::ClearCache(); }

    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::ScopedTempAssetsFolder assets;
};

TEST_F(DataNoContentInLogs, TheConfigurationAsset) {
    // An unfinished document that stops just before the value. Each case below adds the value and,
    // unless it is meant to be cut off, the closing brackets.
    const std::string entry =
        R"({"type": "CommonConfigScriptableObject", "unionParameters": [{"key": "Adjust_App_Token",
        "value": )";
    // In order: a string cut off, a bare word where a value belongs, text after a closed string,
    // an unknown value type, an integer out of range, a fraction where an integer is expected, and
    // an unknown asset type.
    const std::string files[] = {
        entry + R"({"stringValue": ")" + kMarker,
        entry + R"({"stringValue": )" + kMarker + "}}]}",
        entry + R"({"stringValue": "a")" + kMarker + R"("}}]})",
        entry + R"({"stringValue": "a", "valueType": ")" + kMarker + R"("}}]})",
        entry + R"({"intValue": )" + kNumber + "}}]}",
        entry + R"({"intValue": )" + kNumber + ".5}}]}",
        R"({"type": ")" + kMarker + R"("})",
    };
    std::vector<Source> sources;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        // Each case gets its own file name, so the asset cache cannot answer one case with the
        // result of another.
        const std::string name = "config/global_config" + std::to_string(i) + ".json";
        assets.WriteFile(name, files[i]);
        // The name is captured by value, because the reading runs later, when the loop variable is
        // gone.
        sources.push_back({files[i], [name] { framework::GlobalConfigInstallerSO installer(name); }});
    }
    ExpectNoMarker(sources);
}

TEST_F(DataNoContentInLogs, TheRemoteConfigurationDocumentAndAddress) {
    // The SDK's settings asset, which holds the address and its key.
    assets.WriteFile("config/remote_config.json", R"({"fetchUrl": "https://config.example/v?key=)" + kMarker);
    // The settings text ends inside the address, so reading it fails with the marker in the open
    // string.
    std::vector<Source> sources{
        {"settings asset", [] { (void)sdk::LoadRemoteConfigSettings(); }},
    };

    // The start-up step fetches the document and logs why a fetch failed.
    const auto fetch = [this](const std::string& url, const std::string& document) {
        // Written for each case, even when the address points elsewhere, so no document is left
        // over from the case before.
        assets.WriteFile("remote.json", document);
        // Declared before the objects that fetch through it, so it is destroyed after them.
        web::HttpClient client;
        auto remote = std::make_shared<sdk::RemoteConfig>(std::make_shared<sdk::WebRemoteConfigFetcher>(client),
                                                          sdk::RemoteConfigSettings{url});
        // The local configuration holds just the bundle host and no marker, so a marker in the log
        // can come only from the address or the document.
        framework::KeyValueValueUnion host;
        host.key = std::string(data::RemoteConfigDefaultValuesService::BundleStorageHostKey);
        host.value->stringValue = "https://bundles.test/";
        // A plain subject: the request below is sent only after the container has started and the
        // step listens.
        auto requests = std::make_shared<rx::Subject<gameplay::WantToInitializeRemoteConfigInfo>>();
        di::Container container;
        container.Install<framework::GlobalConfigInstallerSO>(
            std::make_shared<framework::CommonConfigScriptableObject>(std::vector{host}));
        container.Bind<rx::IObservable<gameplay::WantToInitializeRemoteConfigInfo>>().FromInstance(requests);
        container.BindInstance(remote);
        container.Install<data::RemoteConfigServiceInstaller>();
        container.Install<data::RemoteConfigInstaller>();
        container.Start();
        // Raised by the callback and polled by the frame loop below. The step answers after a
        // failed fetch too, so each case waits for exactly one answer.
        int answered = 0;
        auto counting = rx::From(container.Resolve<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>())
                            .Subscribe([&](const gameplay::RemoteConfigInitializedInfo&) { ++answered; });
        requests->OnNext({});
        // Frames without time, so that the fetch's time limit cannot beat a worker slowed by a busy machine.
        ASSERT_TRUE(web::testing::StepUntil(
            loop, [&] { return answered == 1; }, 2'000'000, 0ms));
        // The values read as the game reads them: the version gate and a number that is none.
        engine::ScopedApplicationVersion version("1.0.0");
        // The values are read for what they may log; the results are thrown away.
        data::ConfigValuesService values(container.Resolve<data::IRemoteConfigDefaultValuesService>(), remote);
        (void)values.GetIntValue(data::RemoteConfigKeys::InGameBoosterMultiplier);
        (void)values.GetLongValue(data::RemoteConfigKeys::InGameTimePerLevelMin);
        // The callback refers to a local counter, so it is detached before the function returns.
        counting->Dispose();
    };
    const std::string file = "file://" + assets.Path() + "/remote.json";
    // A well-formed document for the address cases, so that the failure comes from the address
    // alone.
    const std::string good = R"({"target_application_version": "9.0"})";
    // The marker sits in the query or in the user part. The addresses fail in different ways: a
    // file address with a host, a broken percent escape, a control character, a refused
    // connection, a missing file and a scheme that is not http, https or file.
    const std::string addresses[] = {
        "file://elsewhere/remote.json?key=" + kMarker,
        "file://user:" + kMarker + "@elsewhere/remote.json",
        "file://" + assets.Path() + "/%zz?key=" + kMarker,
        "https://user:" + kMarker + "@config.example/\x01?key=" + kMarker,
        web::testing::RefusingUrl("/values?key=" + kMarker),
        "file://" + assets.Path() + "/missing.json?key=" + kMarker,
        "ftp://user:" + kMarker + "@config.example/?key=" + kMarker,
    };
    // `fetch` is captured by reference, which holds because the sources are read before this test
    // returns; the address is copied.
    for (const std::string& url : addresses)
        sources.push_back({url, [&fetch, url, good] { fetch(url, good); }});
    // In order: a string cut off, a bare word, a number beyond the range of a double, a version
    // that is not one, two values that are not usable numbers, and a repeated key. The number for
    // the level time has 13 + 1 + 13 = 27 digits, while a 64-bit integer holds at most 20.
    const std::string documents[] = {
        R"({"a": ")" + kMarker,
        R"({"a": )" + kMarker + "}",
        R"({"a": 1e99999)" + kNumber + "}",
        R"({"target_application_version": ")" + kMarker + R"("})",
        R"({"target_application_version": "9.0", "in_game_booster_multiplier": ")" + kMarker +
            R"(", "in_game_time_per_level_min": )" + kNumber + "5" + kNumber + "}",
        R"({"target_application_version": "9.0", "a": "x", "a": ")" + kMarker + R"("})",
    };
    // The address is the good one here, so whatever is logged comes from the document's content.
    for (const std::string& document : documents)
        sources.push_back({document, [&fetch, file, document] { fetch(file, document); }});
    ExpectNoMarker(sources);
}

// A record type for the configuration's second parameter that reads nothing, so it adds no failure
// of its own.
struct NoMembers {};
void from_json(const nlohmann::json&, NoMembers&) {}

// Level data with a single 32-bit member, enough to make a number inside a level fail on its range
// or form.
struct Counted {
    std::int32_t Count = 0;
};
void from_json(const nlohmann::json& value, Counted& record) {
    json::ReadMember(value, "count", record.Count, json::Optional);
}

TEST_F(DataNoContentInLogs, TheCatalogue) {
    // A valid category that the levels below refer to by its id, so a level fails for its number
    // and not for an unknown category.
    const std::string category = R"("categories": [{"id": "A"}])";
    // The count is tried as an integer out of range, as the fraction 2.9876543210123 and as about
    // 9.9e312, which is above the largest double, about 1.8e308. The last text is invalid UTF-8:
    // the byte C3 must be followed by a continuation byte, and 28 is not one.
    const std::string texts[] = {
        R"({"version": ")" + kMarker,
        R"({"version": )" + kMarker + "}",
        "{" + category + R"(, "levels": [{"id": "L", "cid": "A", "data": {"count": )" + kNumber + "}}]}",
        "{" + category + R"(, "levels": [{"id": "L", "cid": "A", "data": {"count": 2.)" + kNumber + "}}]}",
        "{" + category + R"(, "levels": [{"id": "L", "cid": "A", "data": {"count": )" + kNumber + "e300}}]}",
        R"({"version": )" + kNumber + "}",
        "{\"version\": \"" + kMarker + "\xC3\x28\"}",
    };
    std::vector<Source> sources;
    for (const std::string& text : texts) {
        // The text is copied into the reading, which runs after the loop.
        sources.push_back({text, [text] {
                               (void)data::ParseGameConfiguration<Counted, NoMembers>(
                                   text, "Configuration/gameConfiguration.json");
                           }});
    }
    ExpectNoMarker(sources);
}

TEST_F(DataNoContentInLogs, TheLocalisationTable) {
    // Builds a reading for one table. `format` is set for texts whose fault lies in their places,
    // which shows only when the text is formatted; the other faults show while the table is
    // loaded.
    const auto load = [](const std::string& table, bool format) {
        return [table, format] {
            data::LocalizationManager manager;
            manager.LoadFromString(table);
            manager.SetLanguage("en_US");
            // Formatted once with one parameter and once with none, since both ways of asking for
            // a text can log.
            if (format) {
                (void)manager.Get("K", "", {"1"});
                (void)manager.Get("K", "", {});
            }
        };
    };
    // The place {3} asks for a fourth parameter where at most one is given. In the last table the
    // field is quoted because the comma before the width would otherwise split it in two.
    const std::vector<Source> sources{
        {"text after a quote", load("Keys,en_US\nK,\"" + kMarker + "\" " + kMarker + "\n", false)},
        {"unclosed quote", load("Keys,en_US\nK,\"" + kMarker + "\n", false)},
        {"field count", load("Keys,en_US\nK," + kMarker + "," + kMarker + "\n", false)},
        {"lone brace", load("Keys,en_US\nK," + kMarker + " {\n", true)},
        {"missing parameter", load("Keys,en_US\nK," + kMarker + " {3}\n", true)},
        {"lone closing brace", load("Keys,en_US\nK," + kMarker + " }\n", true)},
        {"width too large", load("Keys,en_US\nK,\"{0," + kNumber + "}\"\n", true)},
    };
    ExpectNoMarker(sources);
}

TEST_F(DataNoContentInLogs, TheSaveFiles) {
    // Wraps a save record into an otherwise valid file with one level, so that the record alone is
    // at fault.
    const auto entry = [](const std::string& record) {
        return R"({"LastCompletedLevelId": "L1", "LevelSaveData": {"L1": {"LevelStatus": 4, "SaveData": )" + record +
               "}}}";
    };
    // The number followed by e30 is about 9.9e42, above the largest float, about 3.4e38, yet
    // within a double; the one with the exponent 99999 and more exceeds a double as well. The last
    // two put an integer out of range and a fraction in the level's status.
    const std::string current[] = {
        R"({"LastCompletedLevelId": ")" + kMarker,
        R"({"LastCompletedLevelId": )" + kMarker + "}",
        entry(R"({"MoneyGain": )" + kMarker + "}"),
        entry(R"({"MoneyGain": )" + kNumber + "e30}"),
        entry(R"({"MoneyGain": 1e99999)" + kNumber + "}"),
        entry(R"({"MoneyGain": 1, "TextureUsed": )" + kNumber + "}"),
        R"({"LevelSaveData": {"L1": {"LevelStatus": )" + kNumber + R"(, "SaveData": {}}}})",
        R"({"LevelSaveData": {"L1": {"LevelStatus": 4.)" + kNumber + R"(, "SaveData": {}}}})",
    };
    std::vector<Source> sources;
    for (const std::string& text : current) {
        sources.push_back(
            {text, [text] { (void)data::UserSaveDataJson<levels::LevelSaveData>::Parse(text, "userSaveData2.json"); }});
    }
    // In the older form a level's save data is a plain number instead of a record, so the value of
    // about 9.9e42 stands there directly and is too large for the float it is read into.
    const std::string older = entry(kNumber + "e30");
    sources.push_back({older, [older] { (void)data::UserSaveDataJson<float>::Parse(older, "userSaveData.json"); }});
    ExpectNoMarker(sources);
}

}  // namespace
