/*
 * Registers the localisation feature in the container in two layers. LocalizationInstallerFromFile
 * takes its asset at construction, as a pointer or by path, and on InstallBindings binds it under
 * an id, then installs LocalizationInstaller, which binds the stream, the controller and the
 * manager.
 */
#include "data/localization/localization_installer.h"

#include <string>
#include <utility>

#include "data/localization/localization_manager.h"
#include "data/localization/localization_startup.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"

namespace data {

void LocalizationInstaller::InstallBindings() {
    di::Container& container = GetContainer();
    // The ready stream first: it must be listening before the step can answer.
    framework::DiContainerExtensions::BindStream<LocalizationManagerReadyStream>(container);
    framework::DiContainerExtensions::BindController<LocalizationManagerInitializeController>(container);
    container.BindContractsAndSelf<LocalizationManager>().NonLazy();
}

LocalizationInstallerFromFile::LocalizationInstallerFromFile(std::shared_ptr<TextAsset> localizationFile)
    : localizationFile_(std::move(localizationFile)) {
    // The member is tested because the parameter has been moved from and is empty by now.
    if (!this->localizationFile_)
        throw framework::ArgumentNullException("localizationFile");
}

LocalizationInstallerFromFile::LocalizationInstallerFromFile(std::string_view relativePath)
    : localizationFile_(TextAsset::Load(relativePath)) {}

void LocalizationInstallerFromFile::InstallBindings() {
    di::Container& container = GetContainer();
    // The id is the controller's own constant, so binding and lookup share one name.
    container.Bind<TextAsset>()
        .FromInstance(localizationFile_)
        .WithId(std::string(LocalizationManagerInitializeController::TextAssetId));
    container.Install<LocalizationInstaller>();
}

}  // namespace data
