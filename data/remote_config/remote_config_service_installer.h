#pragma once

#include "platform/di/container.h"

namespace data {

// Binds the values service (as IConfigValuesService) and the start-up step's controller. The built-in table
// comes from a separate installer (RemoteConfigInstaller of the game or of the template).
class RemoteConfigServiceInstaller : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace data
