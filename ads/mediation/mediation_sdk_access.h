#pragma once

#include <memory>

#include "platform/sdk/mediation_sdk.h"

namespace ads {

// The SDK a class was given by the container, or else the program's instance.
inline std::shared_ptr<sdk::MediationSdk> SdkOrDefault(const std::shared_ptr<sdk::MediationSdk>& bound) {
    return bound ? bound : sdk::MediationSdk::DefaultInstance();
}

}  // namespace ads
