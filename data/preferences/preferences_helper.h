#pragma once

#include <cstdint>
#include <string_view>

namespace data {

// One write (or delete) in the preference store, saved at once, so a value is on storage when the call returns.
// A save that fails (a locked database, a full disk, an input and output error) is logged and raises nothing: the
// change stays in the store and goes with the next save.
//
// The store keeps 32-bit integers, floats and texts only. A boolean is written as the integer 1 or 0, the form
// every flag key is read in (on only when exactly 1). A 64-bit integer is written as its decimal text, the form
// the day counter's tick count is read in.
class PreferencesHelper {
public:
    PreferencesHelper() = delete;

    static void DeleteAndSave(std::string_view key);
    static void SetAndSaveString(std::string_view key, std::string_view value);
    static void SetAndSaveBool(std::string_view key, bool value);
    static void SetAndSaveInt(std::string_view key, std::int32_t value);
    static void SetAndSaveLong(std::string_view key, std::int64_t value);
    static void SetAndSaveFloat(std::string_view key, float value);
};

}  // namespace data
