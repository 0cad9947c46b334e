/*
 * Fetches the second SDK's instance over the Java bridge and calls its start method, with a log
 * line before and after.
 */
#include "ads/mediation/app_lovin_init_wrapper.h"

#include <string>

#include "platform/engine/android_bridge.h"
#include "platform/engine/log.h"

namespace ads {

void AppLovinInitWrapper::InitializeSdk() {
    engine::Log::DebugInfo("Norvantic - Ads : Trying To Initialize AppLovinSDK ");
    const engine::AndroidJavaObject activity =
        engine::AndroidJavaClass(std::string(engine::AndroidBridge::PlayerClassName))
            .GetStatic(engine::AndroidBridge::CurrentActivityField);
    // The getter needs the activity read above; the start method runs on the instance it returns.
    engine::AndroidJavaClass(std::string(SdkClassName)).CallStatic(InstanceGetter, {activity}).Call(InitializeMethod);
    engine::Log::DebugInfo("Norvantic - Ads : AppLovinSDK Initialization Called ");
}

}  // namespace ads
