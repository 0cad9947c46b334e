/*
 * Checks the template's record types through the generic code that reads and writes them: the
 * level catalogue, the user save, the names of rewarded sources and the stored missions. The cases
 * feed in small texts or values and look at chosen fields; the written save and missions are
 * compared character for character. This makes member order and number format part of what is
 * checked, so a change to a writer shows up here even if reading still works. The tests share no
 * state and can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "contracts/screens/user_level_status.h"
#include "data/catalogue/game_configuration_json.h"
#include "data/save/user_save_data_json.h"
#include "framework/date_time_helper.h"
#include "levels/missions/mission.h"
#include "levels/missions/missions_json.h"
#include "template/records/level_records.h"
#include "template/records/mission_level_configuration_data.h"
#include "template/records/rewarded_ad_source_type.h"
#include "template/remote_config/remote_config_default_values_service.h"

namespace {

using baselode::CategoryConfigurationData;
using baselode::LevelConfigData;
using ::testing::HasSubstr;

// Covers a data member that is an object with unknown members, one that is null and one that is
// absent, for categories as well as levels.
TEST(TemplateRecords, TheCatalogueReadsWithEmptyRecordsWhateverTheirDataObjectHolds) {
    const auto configuration = data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(
        R"({"version":"3","categories":[{"id":"Animals","data":{"name":"ignored","do":2}},{"id":"Food","data":null},
            {"id":"Sea"}],
            "levels":[{"id":"L1","cid":"Animals","rad":true,"rcl":2,"data":{"namesculpture":"cat.obj"}},
                      {"id":"L2","cid":"Food","data":null},{"id":"L3","cid":"Sea"}]})",
        "gameConfiguration.json");
    ASSERT_EQ(configuration->LevelConfigurations().size(), 3u);
    ASSERT_EQ(configuration->CategoryConfigurations().size(), 3u);
    const auto& first = configuration->LevelConfigurations().at("L1");
    EXPECT_EQ(first->CategoryId(), "Animals");
    EXPECT_TRUE(first->RequireAdDisplay());
    EXPECT_EQ(first->RequiredCompletedLevels(), 2);
    EXPECT_EQ(first->LevelConfigData(), LevelConfigData{});

    // A "data" member that is no object is still refused, naming its place.
    for (const auto* text : {R"({"categories":[{"id":"A"}],"levels":[{"id":"L1","cid":"A","data":5}]})",
                             R"({"categories":[{"id":"A","data":"x"}],"levels":[]})"}) {
        // Caught by hand because EXPECT_THROW checks only the type, and the text of Problem()
        // matters too. The first text breaks a level's data with a number, the second a category's
        // with a string.
        try {
            (void)data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(text, "bad.json");
            ADD_FAILURE() << text;
        } catch (const data::GameConfigurationException& error) {
            EXPECT_THAT(error.Problem(), HasSubstr("data")) << text;
        }
    }

    // An empty record is written as an object, not as null, which is what a default-constructed
    // json value would dump as.
    nlohmann::ordered_json written = LevelConfigData{};
    EXPECT_EQ(written.dump(), "{}");
    written = CategoryConfigurationData{};
    EXPECT_EQ(written.dump(), "{}");
}

TEST(TemplateRecords, TheSaveHoldsAPlainNumberPerLevelAndWritesBackTheSameText) {
    using Json = data::UserSaveDataJson<baselode::LevelSaveData>;
    // 0.1 is the telling value: a float widened to double would be written as 0.10000000149011612
    // and fail the comparison of texts below. 3.0 likewise has to keep its decimal part.
    const std::string text = R"({"LastCompletedLevelId":"L2","LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":3.0},)"
                             R"("L2":{"LevelStatus":5,"SaveData":0.1}}})";
    const auto save = Json::Parse(text, "userSaveData2.json");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->LastCompletedLevelId, "L2");
    ASSERT_EQ(save->LevelSaveData.size(), 2u);
    EXPECT_EQ(save->LevelSaveData.at("L1")->LevelStatus(), screens::UserLevelStatus::WinPerfect);
    EXPECT_EQ(save->LevelSaveData.at("L1")->SaveData(), 3.0f);
    // The f suffix is needed, since 0.1f and the double 0.1 are different values.
    EXPECT_EQ(save->LevelSaveData.at("L2")->SaveData(), 0.1f);
    EXPECT_EQ(Json::Serialize(*save), text);

    // The game's record shape is not a number.
    EXPECT_THROW((void)Json::Parse(R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{"MoneyGain":1}}}})",
                                   "userSaveData2.json"),
                 data::UserSaveDataFormatException);
}

TEST(TemplateRecords, RewardedSourcesHaveTheirNumbersAndNames) {
    struct Row {
        baselode::RewardedAdSourceType source;
        int number;
        const char* name;
    };
    // The third row uses a number without a name, for which ToString falls back to the digits: 7
    // becomes "7".
    for (const Row& row : std::vector<Row>{{baselode::RewardedAdSourceType::LevelUnlock, 0, "LevelUnlock"},
                                           {baselode::RewardedAdSourceType::InGameHint, 1, "InGameHint"},
                                           {static_cast<baselode::RewardedAdSourceType>(7), 7, "7"}}) {
        EXPECT_EQ(static_cast<int>(row.source), row.number);
        EXPECT_EQ(ToString(row.source), row.name);
    }
}

TEST(TemplateRecords, MissionDataReadsTheBuiltInTableAndStoresUnderItsOwnTypeTag) {
    const auto configuration =
        baselode::ParseMissionsConfiguration(baselode::RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    ASSERT_EQ(configuration.Missions.size(), 3u);
    EXPECT_EQ(configuration.Missions[1].Id, 2);
    ASSERT_EQ(configuration.Missions[1].Levels.size(), 1u);
    EXPECT_EQ(configuration.Missions[1].Levels[0].Data.Variants,
              (std::vector<baselode::PlayerCompletedLevelsAndMissionTotalSteps>{{0, -1, 1}}));
    EXPECT_EQ(configuration.Missions[0].Levels[2].Data.Variants,
              (std::vector<baselode::PlayerCompletedLevelsAndMissionTotalSteps>{{0, 10, 30}}));

    using Data = baselode::MissionLevelConfigurationData;
    levels::RunningMissions<Data> set;
    set.EndTime = framework::DateTime(2026, 12, 29, 12, 0, 0);
    // The arguments reappear in the text below as MissionConfigurationId 2, LevelId 1,
    // RewardAmount 10 and TotalSteps 1; both step counters start at 0 and Collected at false.
    set.Missions.push_back(std::make_shared<levels::Mission<Data>>(2, 1, 10, 1));
    const std::string text = levels::WriteRunningMissions(set, std::chrono::seconds{0});
    // The whole text is compared, so the $type tag, the order of the members and the +00:00 suffix
    // of the time are all fixed by this check.
    EXPECT_EQ(
        text,
        R"({"EndTime":"2026-12-29T12:00:00+00:00","Missions":[)"
        R"({"$type":"Missions.Entities.Mission`1[[Baselode.Scripts.Missions.Entities.MissionLevelConfigurationData, Assembly-CSharp]], Missions",)"
        R"("MissionConfigurationId":2,"LevelId":1,"RewardAmount":10,"TotalSteps":1,"DisplayedCompletedSteps":0,"CompletedSteps":0,"Collected":false}]})");
    const auto read = levels::ReadRunningMissions<Data>(text, std::chrono::seconds{0});
    ASSERT_EQ(read->Missions.size(), 1u);
    EXPECT_EQ(read->Missions[0]->TotalSteps(), 1);

    // A set that the game stored does not read as the template's, and the other way round.
    levels::RunningMissions<levels::MissionLevelConfigurationData> gameSet;
    // Built like the template's mission but over the game's data type, so the stored text carries
    // another type tag.
    gameSet.Missions.push_back(std::make_shared<levels::Mission<levels::MissionLevelConfigurationData>>(1, 1, 10, 5));
    EXPECT_THROW((void)levels::ReadRunningMissions<Data>(levels::WriteRunningMissions(gameSet, std::chrono::seconds{0}),
                                                         std::chrono::seconds{0}),
                 levels::RunningMissionsFormatException);
    // Reuses the text that was read successfully above, so only the type argument differs between
    // success and refusal.
    EXPECT_THROW(
        (void)levels::ReadRunningMissions<levels::MissionLevelConfigurationData>(text, std::chrono::seconds{0}),
        levels::RunningMissionsFormatException);
}

}  // namespace
