#pragma once

#include <memory>
#include <string>

#include <fmt/format.h>

#include "levels/missions/mission.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/missions_logger.h"
#include "platform/engine/time_source.h"
#include "platform/prefs/preference_store.h"

namespace levels {

// The set stored under "user_missions" as `text`, or null when it does not read. Such a text is kept aside, under
// the first free name "user_missions.corrupt", "user_missions.corrupt.1", ..., before a new set replaces it; the
// log names the fault and the place, never the text.
template <class T>
std::shared_ptr<RunningMissions<T>> ReadStoredMissionsOrKeepAside(const std::string& text) {
    try {
        return ReadRunningMissions<T>(text, engine::TimeSources::Current().LocalOffset());
    } catch (const RunningMissionsFormatException& error) {
        MissionsLogger::LogError(
            "GameMissionsController - Error while deserializing the mission from the player prefs.");
        const std::string key(MissionsUserPrefKeys::RunningMissions);
        std::string aside = key + ".corrupt";
        for (int n = 1; prefs::Preferences::HasKey(aside); ++n)
            aside = fmt::format("{}.corrupt.{}", key, n);
        prefs::Preferences::SetString(aside, text);
        MissionsLogger::LogWarning(
            fmt::format("GameMissionsController - The stored missions do not read ({}): they are kept as \"{}\"",
                        error.what(), aside));
        return nullptr;
    }
}

}  // namespace levels
