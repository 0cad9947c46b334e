/*
 * Names haptic kinds and logs each requested effect instead of driving a vibrator. A request is
 * checked first, then passes to the call recorder and, on a recording instance, to the list of
 * played kinds, so both logs tell the same story and are emptied together.
 */
#include "platform/sdk/haptics.h"

#include <stdexcept>

namespace sdk {

std::string ToString(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return "Selection";
        case HapticTypes::Success:
            return "Success";
        case HapticTypes::Warning:
            return "Warning";
        case HapticTypes::Failure:
            return "Failure";
        case HapticTypes::LightImpact:
            return "LightImpact";
        case HapticTypes::MediumImpact:
            return "MediumImpact";
        case HapticTypes::HeavyImpact:
            return "HeavyImpact";
    }
    // Reached only by a value outside the enumerators, which a cast can produce: 9 gives "9".
    return std::to_string(static_cast<std::int32_t>(type));
}

std::shared_ptr<Haptics> Haptics::DefaultInstance() {
    // The constructor taking a flag is private, so make_shared could not reach it. The static is
    // built on first use and keeps one reference until the program ends.
    static const std::shared_ptr<Haptics> instance(new Haptics(false));
    return instance;
}

void Haptics::Haptic(HapticTypes type) {
    const auto value = static_cast<std::int32_t>(type);
    // Checked before anything is recorded, so a rejected kind such as 7 leaves both logs
    // untouched.
    if (value < 0 || value > 6)
        throw std::invalid_argument("There is no haptic effect of kind " + std::to_string(value));
    calls_.Record("Haptic", {ToString(type)});
    if (calls_.IsRecording())
        played_.push_back(type);
}

void Haptics::ClearCalls() {
    calls_.Clear();
    played_.clear();
}

}  // namespace sdk
