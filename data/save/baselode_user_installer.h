#pragma once

#include "data/save/user_save_streams.h"
#include "framework/abstract_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"

namespace data {

// Where a game could hand the save writer further saves; this game hands none, so it never emits.
template <class TLevelConfigData, class TLevelSaveData>
class AdditionalSaveDataStream final : public framework::AbstractHotStream<UserSaveDataPtr<TLevelSaveData>>,
                                       public IAdditionalSaveDataStream<TLevelSaveData> {
public:
    using Contracts = di::Contracts<IAdditionalSaveDataStream<TLevelSaveData>>;

protected:
    rx::Observable<UserSaveDataPtr<TLevelSaveData>> Describe() override {
        return rx::Never<UserSaveDataPtr<TLevelSaveData>>();
    }
};

// The game's part of the user module, installed after UserInstaller.
template <class TLevelConfigData, class TLevelSaveData>
class BaselodeUserInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindStream<AdditionalSaveDataStream<TLevelConfigData, TLevelSaveData>>(
            GetContainer());
    }
};

}  // namespace data
