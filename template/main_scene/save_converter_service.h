#pragma once

#include <memory>

#include "data/save/user_save_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "template/records/level_records.h"

namespace baselode {

// The older save file kept a number per level, which is the template's own record: its entries are taken over
// as they are.
class SaveConverterService final : public data::ISaveConverter<LevelSaveData, float> {
public:
    using Contracts = di::Contracts<data::ISaveConverter<LevelSaveData, float>>;

    data::UserSaveDataPtr<LevelSaveData> Convert(const data::UserSaveData<float>& oldSave) override {
        return std::make_shared<data::UserSaveData<LevelSaveData>>(oldSave);
    }
};

// Listed by the template's scene: the save stream of the user installer reads the older file through it.
class SaveConverterInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindService<SaveConverterService>(GetContainer());
    }
};

}  // namespace baselode
