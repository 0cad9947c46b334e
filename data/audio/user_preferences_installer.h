#pragma once

#include "platform/di/container.h"

namespace data {

// The menus' switch buttons and what the switches drive: the three toggle-request streams, the switches' icons
// and the music and sound-effect sources.
class UserPreferencesInstaller final : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace data
