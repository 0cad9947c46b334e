#include "data/preferences/preferences_helper.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"

namespace data {

namespace {

// A failed save must not reach the switch or the counter that asked for it: the store keeps the change, unsaved,
// and the next save of any key writes it too.
template <class TChange>
void ChangeAndSave(std::string_view key, TChange change) {
    try {
        change();
        prefs::Preferences::Save();
    } catch (const std::exception& error) {
        engine::Log::Error(
            fmt::format("PreferencesHelper - \"{}\" could not be saved; the change is kept for the next save : {}",
                        engine::Printable(key), error.what()));
    }
}

}  // namespace

void PreferencesHelper::DeleteAndSave(std::string_view key) {
    ChangeAndSave(key, [key] { prefs::Preferences::DeleteKey(key); });
}

void PreferencesHelper::SetAndSaveString(std::string_view key, std::string_view value) {
    ChangeAndSave(key, [key, value] { prefs::Preferences::SetString(key, value); });
}

void PreferencesHelper::SetAndSaveBool(std::string_view key, bool value) {
    ChangeAndSave(key, [key, value] { prefs::Preferences::SetInt(key, value ? 1 : 0); });
}

void PreferencesHelper::SetAndSaveInt(std::string_view key, std::int32_t value) {
    ChangeAndSave(key, [key, value] { prefs::Preferences::SetInt(key, value); });
}

void PreferencesHelper::SetAndSaveLong(std::string_view key, std::int64_t value) {
    ChangeAndSave(key, [key, value] { prefs::Preferences::SetString(key, std::to_string(value)); });
}

void PreferencesHelper::SetAndSaveFloat(std::string_view key, float value) {
    ChangeAndSave(key, [key, value] { prefs::Preferences::SetFloat(key, value); });
}

}  // namespace data
