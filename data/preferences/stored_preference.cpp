/*
 * Tells a stored value's type by reading it twice with different defaults: a stored 5 answers 5
 * both times, a text answers 0, then 1.
 */
#include "data/preferences/stored_preference.h"

#include "platform/prefs/preference_store.h"

namespace data {

bool StoredPreference::HoldsInt(std::string_view key) {
    return prefs::Preferences::HasKey(key) && prefs::Preferences::GetInt(key, 0) == prefs::Preferences::GetInt(key, 1);
}

bool StoredPreference::HoldsText(std::string_view key) {
    return prefs::Preferences::HasKey(key) &&
           prefs::Preferences::GetString(key, "") == prefs::Preferences::GetString(key, "-");
}

}  // namespace data
