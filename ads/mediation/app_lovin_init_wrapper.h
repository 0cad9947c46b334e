#pragma once

#include <string_view>

namespace ads {

// Starts the second advertising SDK, which runs beside the mediation SDK, through the engine's bridge to the
// Android classes. Nothing waits for it to finish starting.
class AppLovinInitWrapper {
public:
    // The second SDK's main Java class, its static instance getter (given the activity) and its start method.
    static constexpr std::string_view SdkClassName = "com.applovin.sdk.AppLovinSdk";
    static constexpr std::string_view InstanceGetter = "getInstance";
    static constexpr std::string_view InitializeMethod = "initializeSdk";

    static void InitializeSdk();
};

}  // namespace ads
