/*
 * Checks the three save rules against small fakes. The game service and the converter are resolved
 * from a container through their interfaces, which also exercises their contracts and injected
 * fields, while SaveService has no dependencies and is built directly.
 */
#include "data/save/game_save_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/save/testing/save_fakes.h"
#include "platform/di/container.h"

namespace data {
namespace {

using levels::LevelSaveData;
using screens::UserLevelStatus;

// An absent texture and an empty one are different values here, and the replacement cases below
// rely on that.
LevelSaveData Record(float moneyGain, std::optional<std::string> texture) {
    LevelSaveData record;
    record.MoneyGain = moneyGain;
    record.TextureUsed = std::move(texture);
    return record;
}

TEST(DataSaveServices, EveryFinishedLevelIsAPerfectWinWithTheMoneyAndTextureOfTheLevel) {
    di::Container container;
    auto money = std::make_shared<testing::FakeMoneyGain>();
    money->moneyGain = 123456789;  // not a float: rounds to the nearest one
    container.Bind<IMoneyGainLastLevel>().FromInstance(money);
    container.BindContracts<GameService>();
    container.Start();

    const auto level = testing::MakeLevel("L7", "tex-marble");
    const auto result =
        container.Resolve<screens::IGameService<levels::LevelConfigData, levels::LevelResultData>>()->ComputeGameResult(
            level);
    EXPECT_EQ(result.UserLevelStatus, UserLevelStatus::WinPerfect);
    // Compares pointers: the result must carry the very level that was passed in.
    EXPECT_EQ(result.CompletedLevel, level);
    EXPECT_EQ(result.Score, 0);
    // Floats between 2^26 and 2^27 lie 8 apart, so 123456789 falls between 123456784 and 123456792
    // and goes to the nearer, 3 away rather than 5.
    EXPECT_EQ(result.ResultData.MoneyGain, 123456792.0f);
    EXPECT_EQ(result.ResultData.TextureUsed, std::optional<std::string>("tex-marble"));
}

TEST(DataSaveServices, NewRecordReplacesTheSavedOneOnMoreMoneyOrAnotherTexture) {
    struct Case {
        LevelSaveData oldSave;
        LevelSaveData newSave;
        bool replaces;
    };
    // Covers more, equal and less money with the same texture, then texture changes alone. "a"
    // against "A" shows that case counts. In the last case the gain drops from 1 to 0, yet the
    // change from an empty texture to none still replaces the record.
    const Case cases[] = {
        {Record(1, "a"), Record(2, "a"), true},         {Record(2, "a"), Record(2, "a"), false},
        {Record(3, "a"), Record(2, "a"), false},        {Record(3, "a"), Record(2, "b"), true},
        {Record(3, "a"), Record(2, "A"), true},         {Record(1, std::nullopt), Record(1, std::nullopt), false},
        {Record(1, std::nullopt), Record(1, ""), true}, {Record(1, ""), Record(0, std::nullopt), true},
    };
    SaveService service;
    for (const auto& c : cases) {
        EXPECT_EQ(service.ReplaceSaveData(c.oldSave, c.newSave), c.replaces)
            << c.oldSave.MoneyGain << " " << c.oldSave.TextureUsed.value_or("(none)") << " -> " << c.newSave.MoneyGain
            << " " << c.newSave.TextureUsed.value_or("(none)");
    }

    levels::LevelResultData result;
    result.MoneyGain = 4.5f;
    result.TextureUsed = "tex";
    EXPECT_EQ(service.ConvertToSaveData(result), Record(4.5f, "tex"));
}

TEST(DataSaveServices, OlderSaveConvertsInOrderWithTheBasicTexture) {
    di::Container container;
    auto settings = std::make_shared<testing::FakeConversionSettings>();
    container.Bind<ISaveConversionSettings>().FromInstance(settings);
    container.BindContracts<SaveConverterService>();
    container.Start();

    UserSaveData<float> older;
    // Names no entry of this save, to show that the converter does not check the id.
    older.LastCompletedLevelId = "gone";
    // "b" goes in before "a", so a conversion that sorted its keys would fail the order check
    // below.
    older.LevelSaveData.Set("b", std::make_shared<const UserSaveData<float>::Entry>(UserLevelStatus::Started, 2.5f));
    older.LevelSaveData.Set("a", std::make_shared<const UserSaveData<float>::Entry>(UserLevelStatus::Win1Star, 7.0f));

    const auto converted = container.Resolve<ISaveConverter<LevelSaveData, float>>()->Convert(older);
    EXPECT_EQ(converted->LastCompletedLevelId, "gone");
    std::vector<std::string> keys;
    for (const auto& [levelId, entry] : converted->LevelSaveData)
        keys.push_back(levelId);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));
    using Entry = UserSaveData<LevelSaveData>::Entry;
    // The entries are dereferenced so that their contents are compared, not their addresses; the
    // status must survive along with the money.
    EXPECT_EQ(*converted->LevelSaveData.at("b"), Entry(UserLevelStatus::Started, Record(2.5f, "tex-basic")));
    EXPECT_EQ(*converted->LevelSaveData.at("a"), Entry(UserLevelStatus::Win1Star, Record(7.0f, "tex-basic")));
}

}  // namespace
}  // namespace data
