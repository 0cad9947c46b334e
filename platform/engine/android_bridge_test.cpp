/*
 * Checks that the Java bridge records static field reads and method calls under a
 * ScopedAndroidBridgeRecord, and that an object handed back is described by the path that produced
 * it, so later calls show where their receiver came from.
 */
#include "platform/engine/android_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_android_bridge.h"

namespace {

using ::testing::ElementsAre;

TEST(AndroidBridge, RecordsEveryAccessAndNamesWhatItHandsBack) {
    engine::ScopedAndroidBridgeRecord record;
    const engine::AndroidJavaClass player{std::string(engine::AndroidBridge::PlayerClassName)};
    const engine::AndroidJavaObject activity = player.GetStatic(engine::AndroidBridge::CurrentActivityField);
    const engine::AndroidJavaObject instance =
        engine::AndroidJavaClass("com.example.Sdk").CallStatic("getInstance", {activity});
    instance.Call("start");

    EXPECT_EQ(activity.Description(), "com.tessaroon.engine.TessaroonPlayer.currentActivity");
    // An object passed as an argument is recorded by its description, and the result of a static
    // call is described as class.method(), without its arguments.
    EXPECT_THAT(
        engine::AndroidBridge::Calls(),
        ElementsAre(engine::JavaCall{"com.tessaroon.engine.TessaroonPlayer", "currentActivity", {}},
                    engine::JavaCall{
                        "com.example.Sdk", "getInstance", {"com.tessaroon.engine.TessaroonPlayer.currentActivity"}},
                    engine::JavaCall{"com.example.Sdk.getInstance()", "start", {}}));
}

}  // namespace
