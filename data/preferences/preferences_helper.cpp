#include "data/preferences/preferences_helper.h"

#include <string>

#include "platform/prefs/preference_store.h"

namespace data {

void PreferencesHelper::DeleteAndSave(std::string_view key) {
    prefs::Preferences::DeleteKey(key);
    prefs::Preferences::Save();
}

void PreferencesHelper::SetAndSaveString(std::string_view key, std::string_view value) {
    prefs::Preferences::SetString(key, value);
    prefs::Preferences::Save();
}

void PreferencesHelper::SetAndSaveBool(std::string_view key, bool value) {
    prefs::Preferences::SetInt(key, value ? 1 : 0);
    prefs::Preferences::Save();
}

void PreferencesHelper::SetAndSaveInt(std::string_view key, std::int32_t value) {
    prefs::Preferences::SetInt(key, value);
    prefs::Preferences::Save();
}

void PreferencesHelper::SetAndSaveLong(std::string_view key, std::int64_t value) {
    prefs::Preferences::SetString(key, std::to_string(value));
    prefs::Preferences::Save();
}

void PreferencesHelper::SetAndSaveFloat(std::string_view key, float value) {
    prefs::Preferences::SetFloat(key, value);
    prefs::Preferences::Save();
}

}  // namespace data
