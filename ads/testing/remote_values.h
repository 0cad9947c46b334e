#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "platform/engine/application.h"
#include "platform/engine/frame_loop.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/testing/fake_remote_config_fetcher.h"

namespace ads::testing {

// The game's real reading of remote values: the built-in table, and `values` (the members of a JSON object)
// fetched from the operator's server and activated, for this application's version. Steps one frame.
inline std::shared_ptr<data::ConfigValuesService> RemoteValues(engine::FrameLoop& loop, const std::string& values) {
    auto fetcher = std::make_shared<sdk::testing::FakeRemoteConfigFetcher>();
    fetcher->document = "{\"target_application_version\": \"" + engine::Application::Version() + "\"" +
                        (values.empty() ? "" : ", " + values) + "}";
    auto remote = std::make_shared<sdk::RemoteConfig>(fetcher, sdk::RemoteConfigSettings{"https://config.test/v.json"});
    auto service = std::make_shared<data::ConfigValuesService>(
        std::make_shared<data::RemoteConfigDefaultValuesService>("https://bundles.test"), remote);
    service->InitializeDefaultValue();
    auto fetched = remote->FetchAsync(std::chrono::nanoseconds(0)).Subscribe([](const rx::Unit&) {});
    loop.Step(std::chrono::milliseconds(10));
    remote->Activate();
    return service;
}

}  // namespace ads::testing
