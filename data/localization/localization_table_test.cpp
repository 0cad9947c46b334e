// The translation table the program ships: it loads, and every key the game and the template read has a text in
// each language the game can select, with the same places as the English text.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/localization/composite_format.h"
#include "data/localization/csv_reader.h"
#include "data/localization/localization_installer.h"
#include "data/localization/localization_manager.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace {

// The codes that the device language can be mapped to. The table's header must hold exactly these,
// in whatever order.
const std::vector<std::string> Languages = {"en_US", "fr_FR", "de_DE", "it_IT", "es_ES", "pt_BR", "nl_NL", "tr_TR"};

// Every key that code reads, fixed or built from content (category ids of the catalogue, mission kinds, reminder
// and congratulation numbers).
std::vector<std::string> KeysReadByCode() {
    // Keys written out in full. A key that code starts to read has to be added here, or the table
    // is not checked for it.
    std::vector<std::string> keys = {
        "Splash_Player_Level_Text",
        "TIMER_HOURS_SYMBOL",
        "InGame_Tools_Max",
        "InGame_Booster_Speed",
        "InGame_Booster_Strength",
        "InGame_Booster_Earnings",
        "InGame_Booster_Money",
        "OfflineEarningsPopup_text",
        "OfflineEarningsPopup_double",
        "EndGameWatchingAdPopup_title",
        "EndGameWatchingAdPopup_Rewarded",
        "EndGameMenu_RewardedGainButton",
        "ChoicePopup_Accept_Button",
        "ChoicePopup_Decline_Button",
        "InGameDoubleEarning_Popup_Title",
        "InGameDoubleEarning_Popup_Text",
        "UnlockLevelByWatchingAdPopup_title",
        "UnlockLevelByWatchingAdPopup_text",
        "UnlockLevelByWatchingAdPopup_buttonText",
        "PopupQuit_Game",
        "WarningPopup_BonusVideo_NoVideoLeft",
        "WarningPopup_BonusVideo_NoInternet",
        "WarningPopup_BonusVideo_Error",
        "Social_Login_Error_Popup_MainText_Android",
        "LevelMenu_Popup_MustCompleteMoreLevels_Text",
        "NotEnoughSoftCurrencyToUnlockCategory_notificationPopup_text",
        "Popup_AssetDownload_Message",
        "Notification_Popup_Asset_Download_Error_While_Downloading",
        "InGame_Hint_Popup_ButtonText",
        "InGame_Reward_Popup_Title",
        "InGame_Reward_Popup_Text",
        "Splash_ConfirmExitGameDescription",
        "EvaluationPopup_Button",
        "ChoicePopup_RateTheGame",
        "EvaluationPopup_Description",
        "Splash_Level_Menu_Unlock_Level",
        "Splash_Level_Menu_Unlock_Ads",
        "Download_Asset_Downloading_Message",
        "Download_Asset_Loading_Message",
        "MissionsPopup_RemainingTimeText",
        "PrivacyPolicy_BottomText_Hyperlink",
        "RateApplication_Android_URL",
        "ShareApplication_Subject",
        "ShareApplication_Content",
        "Options_ContactSupport",
        "Options_GameVersion",
        "All_Categories_Name",
        "Category_Item_Description",
        "Level_List_Item_Locked_Required_Completed_Levels",
        "Level_List_Item_Free",
        "Level_List_Completion",
    };
    // Two keys for each category id: Classics gives Category_Classics_Name and
    // CategoryToUnlock_Classics_Name.
    for (const char* category : {"Classics", "Nature", "Legends", "Treasures"}) {
        keys.push_back(std::string("Category_") + category + "_Name");
        keys.push_back(std::string("CategoryToUnlock_") + category + "_Name");
    }
    for (int kind = 1; kind <= 4; ++kind)
        keys.push_back("Missions_Type" + std::to_string(kind) + "_Title");
    // Reminders count from 1 to 6, and each has a text and a title under separate keys.
    for (int reminder = 1; reminder <= 6; ++reminder) {
        keys.push_back("Notifications_Reminder_" + std::to_string(reminder));
        keys.push_back("Notifications_Reminder_Title_" + std::to_string(reminder));
    }
    // These titles count from 0, unlike the kinds and reminders above, so the last key is
    // CategoryCompletedTitle_24.
    for (int title = 0; title < 25; ++title)
        keys.push_back("CategoryCompletedTitle_" + std::to_string(title));
    return keys;
}

// The folder comes from the build as a macro, so the test reads the real content and not a copy
// written for it.
std::string ContentFolder() {
    return std::string(TESS_CONTENT_DIR);
}

// The indexes of the places a text holds ("{0} of {1}" holds 0 and 1).
std::set<int> Places(const std::string& text) {
    // Finds the places by formatting instead of parsing. Each round puts a control character into
    // one argument and leaves the other nine empty, so the character shows up in the result only
    // if the text uses that index. "{1} of {0}" gives 0 and 1, just as "{0} of {1}" does: order
    // and repeats do not count. Indexes above 9 are not probed.
    std::set<int> places;
    for (int index = 0; index < 10; ++index) {
        std::vector<std::string> arguments(10, "");
        arguments[static_cast<std::size_t>(index)] = "\x01";
        if (data::FormatComposite(text, arguments).find('\x01') != std::string::npos)
            places.insert(index);
    }
    return places;
}

TEST(DataLocalizationTable, TheShippedTableHasEveryKeyInEveryLanguage) {
    // Set before the installer is made, because the installer looks for the table in the current
    // assets folder.
    const engine::ScopedAssetsFolder assets(ContentFolder());
    data::LocalizationInstallerFromFile installer;
    const auto& asset = installer.LocalizationFile();
    // The message part is evaluated only when the check fails, so the reason is read only when
    // there is one.
    ASSERT_FALSE(asset->ReadError().has_value()) << *asset->ReadError();

    // The records are read directly instead of through the manager, so an empty cell is seen as it
    // stands in the file.
    const auto records = data::CsvReader::ReadAll(asset->Text());
    // The first header cell belongs to the key column and is left out. The language at position 0
    // here is therefore field 1 of a row, hence the `column + 1` below.
    const std::vector<std::string> header(records[0].Fields.begin() + 1, records[0].Fields.end());
    // Order is free, but a missing, additional or repeated language column fails.
    EXPECT_THAT(header, ::testing::UnorderedElementsAreArray(Languages));

    std::map<std::string, std::map<std::string, std::string>> texts;  // key, language, text
    for (std::size_t row = 1; row < records.size(); ++row) {
        for (std::size_t column = 0; column < header.size(); ++column)
            texts[records[row].Fields[0]][header[column]] = records[row].Fields[column + 1];
    }

    for (const std::string& key : KeysReadByCode()) {
        SCOPED_TRACE(key);
        // This has to come before the lookups with [], which would quietly create an empty entry
        // for a missing key.
        ASSERT_TRUE(texts.contains(key));
        // The English text sets which places the other languages must have.
        const std::set<int> englishPlaces = Places(texts[key]["en_US"]);
        // The checks in this loop do not stop the test, so one run reports each language at fault
        // for a key.
        for (const std::string& language : Languages) {
            const std::string& text = texts[key][language];
            EXPECT_FALSE(text.empty()) << language;
            EXPECT_NO_THROW(data::CompositeToFmtFormat(text)) << language;
            // A place lost in translation would drop a value from the display, and an added one
            // would ask for a parameter the caller does not pass.
            EXPECT_EQ(Places(text), englishPlaces) << language;
        }
    }
}

TEST(DataLocalizationTable, TheShippedTableLoadsIntoTheManager) {
    // Captured before the load, so that warnings about the table itself also count against the
    // empty log expected at the end.
    engine::ScopedLogCapture log;
    const engine::ScopedAssetsFolder assets(ContentFolder());
    data::LocalizationInstallerFromFile installer;
    data::LocalizationManager manager;
    manager.LoadFromString(installer.LocalizationFile()->Text());
    manager.SetLanguage("fr_FR");
    // The second argument is a text to fall back on. The key exists, so the French text is used
    // and {0} becomes 12.
    EXPECT_EQ(manager.Get("Splash_Player_Level_Text", "Level : {0}", {"12"}), "Niveau 12");
    EXPECT_EQ(manager.Get("Category_Treasures_Name"), "Trésors");
    // Switching the language needs no second load: the table keeps the texts of all its columns.
    manager.SetLanguage("en_US");
    EXPECT_EQ(manager.Get("ShareApplication_Content"),
              "Join me on Tessaroon, my new favorite game!\nAvailable on iPhone/iPad and Android: "
              "https://play.google.com/store/apps/details?id=com.tessaroon.game");
    EXPECT_TRUE(log.Sink().Lines().empty());
}

}  // namespace
