#pragma once

#include <memory>
#include <string>

#include "data/localization/localization_manager.h"
#include "data/localization/localization_startup.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"

// Scene components that fill a text display with the translation of their key. The engine here is headless and
// has no text component of its own, so each script holds its display's text itself: `Text` is what the display
// shows, set in the scene and replaced by the translation.

namespace data {

// What the four scripts share. When the script starts it listens to the ready stream for as long as it exists;
// on every value (at once when the table is loaded already) a non-empty `Key` writes its translation into `Text`,
// and an empty `Key` leaves `Text` as the scene set it.
class AbstractTextLocalizationScript : public engine::Behaviour {
public:
    std::string Text;  // the displayed text
    std::string Key;   // the translation key; empty: the text stays as set in the scene

protected:
    AbstractTextLocalizationScript() = default;
    AbstractTextLocalizationScript(const AbstractTextLocalizationScript&) = default;

    // Raises framework::NullReferenceException when the script was never injected.
    void Start() override;

private:
    DI_INJECT(localizationManager_, localizationManagerReadyStream_)
    std::shared_ptr<ILocalizationManager> localizationManager_;
    std::shared_ptr<ILocalizationManagerReadyStream> localizationManagerReadyStream_;
};

// On the engine's basic user-interface text.
class TextLocalizationScript final : public AbstractTextLocalizationScript {};

// On the engine's text mesh in the 3D scene.
class WorldTextLocalizationScript final : public AbstractTextLocalizationScript {};

// On the rich-text component in the 3D scene.
class RichWorldTextLocalizationScript final : public AbstractTextLocalizationScript {};

// On the rich-text component in the user interface.
class RichUiTextLocalizationScript final : public AbstractTextLocalizationScript {};

}  // namespace data
