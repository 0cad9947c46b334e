#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/date_time_helper.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

// The texts of the missions: the configuration read from remote configuration and the running set kept in the
// preference "user_missions".

namespace levels {

// The "$type" tag of a stored mission closed over T; the only tag a reader of T accepts.
template <class T>
struct MissionTypeTag;

template <>
struct MissionTypeTag<MissionLevelConfigurationData> {
    static constexpr std::string_view Value =
        "Missions.Entities.Mission`1[[Tessaroon.Scripts.Missions.Entities.MissionLevelConfigurationData, "
        "Assembly-CSharp]], Missions";
};

// A stored set that does not read: a text that is not JSON, a value of the wrong kind, or a mission whose type
// tag is not the one of its class. The message names the place, never the text.
class RunningMissionsFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A local date and time as ISO 8601 with the UTC offset ("2026-12-28T09:30:00.25+01:00"): seconds fraction to
// the tick without trailing zeros, none when whole.
std::string WriteLocalDateTime(const framework::DateTime& local, std::chrono::seconds utcOffset);
// Reads that form (also "Z" or no offset); a written offset other than `localOffset` is moved to it. Raises
// RunningMissionsFormatException.
framework::DateTime ReadLocalDateTime(std::string_view text, std::chrono::seconds localOffset);

// The configuration text: member names as written, absent members keep their defaults. Raises json::SyntaxError
// or json::FieldError.
MissionsConfiguration<MissionLevelConfigurationData> ParseMissionsConfiguration(std::string_view text);

void from_json(const nlohmann::ordered_json& json, PlayerCompletedLevelsAndMissionTotalSteps& record);
void from_json(const nlohmann::ordered_json& json, MissionLevelConfigurationData& record);

template <class T>
void from_json(const nlohmann::ordered_json& json, MissionLevelConfiguration<T>& record) {
    json::ReadMember(json, "LevelId", record.LevelId, json::Optional);
    json::ReadMember(json, "RewardAmount", record.RewardAmount, json::Optional);
    json::ReadMember(json, "TotalSteps", record.TotalSteps, json::Optional);
    json::ReadMember(json, "Data", record.Data, json::Optional);
}

template <class T>
void from_json(const nlohmann::ordered_json& json, MissionConfiguration<T>& record) {
    json::ReadMember(json, "Id", record.Id, json::Optional);
    json::ReadMember(json, "Levels", record.Levels, json::Optional);
}

template <class T>
void from_json(const nlohmann::ordered_json& json, MissionsConfiguration<T>& record) {
    json::ReadMember(json, "Missions", record.Missions, json::Optional);
}

// The stored form of a set: the list's elements carry the type tag first, the root none.
template <class T>
std::string WriteRunningMissions(const RunningMissions<T>& running, std::chrono::seconds utcOffset) {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["EndTime"] = WriteLocalDateTime(running.EndTime, utcOffset);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& mission : running.Missions) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        item["$type"] = std::string(MissionTypeTag<T>::Value);
        item["MissionConfigurationId"] = mission->MissionConfigurationId();
        item["LevelId"] = mission->LevelId();
        item["RewardAmount"] = mission->RewardAmount();
        item["TotalSteps"] = mission->TotalSteps();
        item["DisplayedCompletedSteps"] = mission->DisplayedCompletedSteps();
        item["CompletedSteps"] = mission->CompletedSteps();
        item["Collected"] = mission->Collected();
        list.push_back(std::move(item));
    }
    root["Missions"] = std::move(list);
    return root.dump();
}

namespace detail {

template <class T>
std::shared_ptr<Mission<T>> ReadStoredMission(const nlohmann::ordered_json& item) {
    json::RequireObject(item);
    // The tag picks no class: it must be the one of the class this reader builds, and stand first.
    if (item.empty() || item.begin().key() != "$type")
        throw json::FieldError(json::PathOf("$type"), "must be the first member");
    if (!item.begin()->is_string() || item.begin()->template get<std::string>() != MissionTypeTag<T>::Value)
        throw json::FieldError(json::PathOf("$type"), "names no mission class that this game stores");
    std::int32_t id = 0, levelId = 0, reward = 0, total = 0;
    std::int64_t displayed = 0, completed = 0;
    bool collected = false;
    json::ReadMember(item, "MissionConfigurationId", id, json::Optional);
    json::ReadMember(item, "LevelId", levelId, json::Optional);
    json::ReadMember(item, "RewardAmount", reward, json::Optional);
    json::ReadMember(item, "TotalSteps", total, json::Optional);
    json::ReadMember(item, "DisplayedCompletedSteps", displayed, json::Optional);
    json::ReadMember(item, "CompletedSteps", completed, json::Optional);
    json::ReadMember(item, "Collected", collected, json::Optional);
    auto mission = std::make_shared<Mission<T>>(id, levelId, reward, total);
    mission->Restore(displayed, completed, collected);
    return mission;
}

}  // namespace detail

// Raises RunningMissionsFormatException.
template <class T>
std::shared_ptr<RunningMissions<T>> ReadRunningMissions(std::string_view text, std::chrono::seconds localOffset) {
    auto running = std::make_shared<RunningMissions<T>>();
    try {
        const auto root = json::ParseText<nlohmann::ordered_json>(text);
        std::string endTime;
        json::ReadMember(root, "EndTime", endTime, json::Optional);
        if (json::FindMember(root, "EndTime") != nullptr)
            running->EndTime = ReadLocalDateTime(endTime, localOffset);
        if (const auto* missions = json::FindMember(root, "Missions")) {
            if (!missions->is_array())
                throw json::FieldError(json::PathOf("Missions"), "must be a list");
            for (std::size_t i = 0; i < missions->size(); ++i) {
                try {
                    running->Missions.push_back(detail::ReadStoredMission<T>((*missions)[i]));
                } catch (const json::FieldError& error) {
                    throw error.Within(json::PathOf("Missions", i));
                }
            }
        }
    } catch (const json::SyntaxError& error) {
        throw RunningMissionsFormatException(error.what());
    } catch (const json::FieldError& error) {
        throw RunningMissionsFormatException(error.what());
    }
    return running;
}

}  // namespace levels
