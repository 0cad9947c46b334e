#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_call.h"

// The haptics library: plays one short effect of a kind. The device's vibrator is not reachable from this build,
// so it is a stand-in that records what was played. Main thread only. See docs/services.md.

namespace sdk {

enum class HapticTypes : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

// "Selection" ... "HeavyImpact"; another value as its number.
std::string ToString(HapticTypes type);

class Haptics {
public:
    // Records every effect.
    Haptics() = default;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // The program's instance; it records nothing.
    static std::shared_ptr<Haptics> DefaultInstance();

    // Plays one effect. std::invalid_argument for a kind outside 0 to 6, which the library does not have.
    void Haptic(HapticTypes type);

    // Calls: "Haptic" (the kind's name).
    const std::vector<SdkCall>& Calls() const { return calls_.Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_.CallsOf(method); }
    // The effects played, in order.
    const std::vector<HapticTypes>& Played() const { return played_; }
    void ClearCalls();

private:
    explicit Haptics(bool recording) : calls_(recording) {}

    CallRecorder calls_;
    std::vector<HapticTypes> played_;
};

}  // namespace sdk
