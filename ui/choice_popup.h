/*
 * Declares a popup whose parts are scene references set from outside, with methods that change
 * what those parts show. The layout, the texts and the picture are set by separate calls and stay
 * until changed.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/data/localization_manager.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "ui/feedback_button_script.h"

namespace ui {

// The values start at 1, so a zero-initialised configuration matches neither and is rejected.
enum class ChoicePopupButtonsConfiguration : int { AcceptAndCloseButton = 1, AcceptAndDeclineButton = 2 };

// The body of the template game's two-choice popup: title, description, an optional picture and its buttons.
class ChoicePopup : public engine::Behaviour {
public:
    ChoicePopup() = default;
    ChoicePopup(const ChoicePopup&) = default;

    // The owner's table of popup pictures; not read here.
    std::shared_ptr<void> ChoicePopupImagesConfiguration;
    engine::Ref<FeedbackTextButtonScript> AcceptButton;
    engine::Ref<FeedbackTextButtonScript> DeclineButton;
    engine::Ref<FeedbackButtonScript> CloseButton;
    engine::Ref<engine::RectTransform> descriptionImageContainerRoot;
    engine::Ref<engine::RichText> titleTextfield;
    engine::Ref<engine::RichText> descriptionTextfield;
    engine::Ref<engine::Transform> descriptionImageOriginalParent;

    // Removes the picture and restores the localized accept and decline labels; texts and button
    // visibility stay as they are.
    void Clear();
    // framework::ArgumentOutOfRangeException naming `configuration` and the value for any other value.
    void SetButtonsConfiguration(ChoicePopupButtonsConfiguration configuration);
    // For a popup without a title: the title's object is switched off.
    void SetChoicePopupTexts(const std::string& descriptionText);
    void SetChoicePopupTexts(const std::string& titleText, const std::string& descriptionText);
    // Destroys the previous picture, and will destroy this one on the next call or on Clear, so
    // callers should not count on keeping it. Null only removes.
    void SetChoicePopupDescriptionImage(const std::shared_ptr<engine::SceneObject>& descriptionImage);

    // Empty when no picture is set.
    std::shared_ptr<engine::SceneObject> CurrentDescriptionImage() const { return currentDescriptionImage_.Lock(); }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void RemoveDescriptionImage();
    data::ILocalizationManager& Localization() const;

    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    engine::Ref<engine::SceneObject> currentDescriptionImage_;
};

}  // namespace ui
