#pragma once

#include <memory>
#include <string_view>

#include "data/localization/text_asset.h"
#include "platform/di/container.h"

namespace data {

// The localisation feature: the ready stream, the start-up step and the manager. Needs the table asset bound under
// "Localization/TextAsset" (LocalizationInstallerFromFile does it).
class LocalizationInstaller : public di::Installer {
public:
    void InstallBindings() override;
};

// Binds the translation table asset under "Localization/TextAsset", then installs LocalizationInstaller. Without it
// the first start-up step never answers.
class LocalizationInstallerFromFile : public di::Installer {
public:
    // The table the program ships, in the read-only assets folder.
    static constexpr std::string_view DefaultAssetPath = "localization/localization.csv";

    // Raises framework::ArgumentNullException without an asset.
    explicit LocalizationInstallerFromFile(std::shared_ptr<TextAsset> localizationFile);
    // Reads the table file now, together with the installer. A file that cannot be read is reported by the
    // start-up step, which then does not answer.
    explicit LocalizationInstallerFromFile(std::string_view relativePath = DefaultAssetPath);

    const std::shared_ptr<TextAsset>& LocalizationFile() const { return localizationFile_; }

    void InstallBindings() override;

private:
    std::shared_ptr<TextAsset> localizationFile_;
};

}  // namespace data
