#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "contracts/data/user_save_data.h"
#include "contracts/screens/user_level_status.h"
#include "platform/engine/log.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"
#include "platform/json/json_writers.h"

// The text of the save files. The root object holds "LastCompletedLevelId" and "LevelSaveData", the per-level
// object of entries {"LevelStatus": 1..7, "SaveData": the game's record}, in this member order and in the order
// the levels were first added. The current file closes the record over the game's save record; the older file
// holds a single number, the money gained.

namespace data {

// A save text that is not a save: the message names the file and, when the JSON itself reads, the member.
class UserSaveDataFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class TLevelSaveData>
struct UserSaveDataJson {
    using Save = UserSaveData<TLevelSaveData>;
    using Json = nlohmann::ordered_json;

    // The save held by `text`, or nullptr when the text holds nothing to read: JSON null, or a save without its
    // per-level entries (the caller then takes the default save). Any other text that is not a save raises
    // UserSaveDataFormatException, whose message starts with `source`; nothing else is raised for bad text.
    // An entry whose status is missing or outside 1 to 7 is left out with a warning naming `source` and the
    // level, and counted in `skippedEntries`.
    static std::shared_ptr<Save> Parse(std::string_view text, std::string_view source,
                                       std::size_t* skippedEntries = nullptr) {
        if (skippedEntries != nullptr)
            *skippedEntries = 0;
        Json root;
        try {
            root = json::ParseText<Json>(text);
        } catch (const json::SyntaxError& error) {
            throw Fail(source, error.what());
        }
        try {
            return Read(root, source, skippedEntries);
        } catch (const json::FieldError& error) {
            // A problem of the whole text has no path of its own.
            throw Fail(source, error.Path().empty() ? "the save " + error.Problem() : error.what());
        } catch (const nlohmann::json::exception& error) {
            throw Fail(source, error.what());
        }
    }

    // The whole save as JSON text without indentation.
    static std::string Serialize(const Save& save) {
        Json levels = Json::object();
        for (const auto& [levelId, entry] : save.LevelSaveData) {
            Json item = Json::object();
            item["LevelStatus"] = static_cast<int>(entry->LevelStatus());
            item["SaveData"] = WriteRecord(entry->SaveData());
            levels[levelId] = std::move(item);
        }
        Json root = Json::object();
        root["LastCompletedLevelId"] = save.LastCompletedLevelId;
        root["LevelSaveData"] = std::move(levels);
        return root.dump();
    }

private:
    static UserSaveDataFormatException Fail(std::string_view source, std::string_view problem) {
        return UserSaveDataFormatException(fmt::format("Cannot parse \"{}\": {}", source, problem));
    }

    static std::shared_ptr<Save> Read(const Json& root, std::string_view source, std::size_t* skippedEntries) {
        if (root.is_null())
            return nullptr;

        std::string lastCompletedLevelId;
        json::ReadMember(root, "LastCompletedLevelId", lastCompletedLevelId, json::NullAsDefault);

        const Json* levels = json::FindMember(root, "LevelSaveData");
        if (levels == nullptr || levels->is_null())
            return nullptr;
        if (!levels->is_object())
            throw json::WrongKind("an object", *levels).Within("LevelSaveData");

        typename Save::Dictionary dictionary;
        dictionary.reserve(levels->size());
        for (const auto& [levelId, item] : levels->items()) {
            const std::string member = json::PathOf("LevelSaveData", json::Key{levelId});
            try {
                if (auto entry = ReadEntry(item)) {
                    dictionary.Set(levelId, std::move(entry));
                    continue;
                }
            } catch (const json::FieldError& error) {
                throw error.Within(member);
            }
            // One entry of an unknown status must not cost the rest of the progress.
            engine::Log::Warning(
                fmt::format("User save \"{}\": {} is left out: its LevelStatus is not a UserLevelStatus "
                            "from 1 to 7",
                            engine::Printable(source), engine::Printable(member)));
            if (skippedEntries != nullptr)
                ++*skippedEntries;
        }
        return std::make_shared<Save>(std::move(dictionary), std::move(lastCompletedLevelId));
    }

    // The entry, or nullptr when its status is missing (or null) or an integer outside 1 to 7, whatever else it
    // holds.
    static typename Save::EntryPtr ReadEntry(const Json& item) {
        const Json* status = json::FindMember(item, "LevelStatus");
        if (status == nullptr || status->is_null())
            return nullptr;
        const std::optional<screens::UserLevelStatus> levelStatus = ReadLevelStatus(*status);
        if (!levelStatus)
            return nullptr;
        const Json* record = json::FindMember(item, "SaveData");
        if (record == nullptr || record->is_null())
            throw json::FieldError("SaveData", record == nullptr ? "is missing" : "must not be null");
        return std::make_shared<const typename Save::Entry>(*levelStatus, ReadRecord(*record));
    }

    // No value for an integer outside 1 to 7.
    static std::optional<screens::UserLevelStatus> ReadLevelStatus(const Json& value) {
        constexpr std::int64_t kFirst = static_cast<std::int64_t>(screens::UserLevelStatus::Win1Star);
        constexpr std::int64_t kLast = static_cast<std::int64_t>(screens::UserLevelStatus::Started);
        if (!value.is_number_integer())
            throw json::FieldError("LevelStatus", "must be an integer from 1 to 7, not " + json::KindOf(value));
        // An unsigned number beyond the signed range is no status either.
        const std::int64_t number =
            value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(kLast)
                ? 0
                : value.get<std::int64_t>();
        if (number < kFirst || number > kLast)
            return std::nullopt;
        return static_cast<screens::UserLevelStatus>(number);
    }

    static TLevelSaveData ReadRecord(const Json& value) {
        TLevelSaveData record{};
        try {
            json::ReadValue(value, record);
        } catch (const json::FieldError& error) {
            throw error.Within("SaveData");
        }
        return record;
    }

    static Json WriteRecord(const TLevelSaveData& record) {
        if constexpr (std::is_same_v<TLevelSaveData, float>) {
            return json::WriteSingle(record);
        } else {
            return Json(record);
        }
    }
};

}  // namespace data
