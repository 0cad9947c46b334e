#pragma once

#include "platform/engine/android_bridge.h"

namespace engine {

// Starts the bridge's record afresh for a test scope and leaves it empty after, so no test sees another's calls.
class ScopedAndroidBridgeRecord {
public:
    ScopedAndroidBridgeRecord() { AndroidBridge::ClearCalls(); }
    ~ScopedAndroidBridgeRecord() { AndroidBridge::ClearCalls(); }
    ScopedAndroidBridgeRecord(const ScopedAndroidBridgeRecord&) = delete;
    ScopedAndroidBridgeRecord& operator=(const ScopedAndroidBridgeRecord&) = delete;
};

}  // namespace engine
