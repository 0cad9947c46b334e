#pragma once

#include <memory>

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace framework {

class IInternetAvailableController {
public:
    virtual ~IInternetAvailableController() = default;
    // Whether the engine reports any way to the internet; false until the first frame after container start.
    // Consumers only read it.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> InternetAvailable() const = 0;
};

// Follows the engine's internet reachability frame by frame. The property notifies only when the value
// changes, so moving between the carrier's network and a local-area network is no news.
class InternetAvailableController final : public AbstractController, public IInternetAvailableController {
public:
    using Contracts = di::Contracts<IInternetAvailableController>;

    InternetAvailableController();

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> InternetAvailable() const override {
        return internetAvailable_.AsReadOnly();
    }

protected:
    void InitializeController() override;

private:
    rx::ReactiveProperty<bool> internetAvailable_;
};

// Reads the engine's reachability at each call.
struct InternetReachableHelper {
    // Reachable through the carrier's data network or through a local-area network.
    static bool IsInternetConnected();
    // Reachable through a local-area network.
    static bool IsWifiConnected();
};

}  // namespace framework
