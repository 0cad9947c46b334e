#pragma once

#include "platform/di/container.h"

namespace framework {

// Files, the text web service and reachability, for every composition root. The byte service and
// ObservableWwwService are bound by no installer.
class CommonInstaller final : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace framework
