/*
 * Fills and rearranges the popup's scene objects on request. Each setter looks up the scene
 * references it needs at the time of the call, so a reference matters only to the methods that use
 * it. The setters are independent: Clear resets the picture and the two labels but leaves the
 * texts and the choice of visible buttons to their own calls. The picture is the one object the
 * popup destroys itself.
 */
#include "ui/choice_popup.h"

#include "framework/exceptions.h"
#include "ui/scene_reference.h"

namespace ui {

// Only Clear needs the manager, so a popup without one fails there and not in the other setters.
data::ILocalizationManager& ChoicePopup::Localization() const {
    if (!localizationManager_)
        throw framework::MissingSceneReferenceException("ChoicePopup", OwnerName(*this), "localizationManager");
    return *localizationManager_;
}

void ChoicePopup::RemoveDescriptionImage() {
    if (const auto image = currentDescriptionImage_.Lock())
        engine::Destroy(*image);
    // Dropped at once, so CurrentDescriptionImage() returns empty from here on.
    currentDescriptionImage_.Reset();
}

void ChoicePopup::Clear() {
    RemoveDescriptionImage();
    RequireSceneReference(AcceptButton, *this, "ChoicePopup", "AcceptButton")
        ->SetText(Localization().Get("ChoicePopup_Accept_Button"));
    RequireSceneReference(DeclineButton, *this, "ChoicePopup", "DeclineButton")
        ->SetText(Localization().Get("ChoicePopup_Decline_Button"));
}

void ChoicePopup::SetButtonsConfiguration(ChoicePopupButtonsConfiguration configuration) {
    bool decline = false;
    switch (configuration) {
        case ChoicePopupButtonsConfiguration::AcceptAndDeclineButton:
            decline = true;
            break;
        case ChoicePopupButtonsConfiguration::AcceptAndCloseButton:
            decline = false;
            break;
        default:
            // An enum class can hold any int, for example a cast 3; such a value throws before any
            // button is touched.
            throw framework::ArgumentOutOfRangeException(
                "configuration", "Specified argument was out of the range of valid values. Actual value was " +
                                     std::to_string(static_cast<int>(configuration)) + ".");
    }
    // All three are looked up before the first is switched, so a lookup that throws leaves the
    // buttons as they were.
    const auto accept = RequireSceneReference(AcceptButton, *this, "ChoicePopup", "AcceptButton");
    const auto declineButton = RequireSceneReference(DeclineButton, *this, "ChoicePopup", "DeclineButton");
    const auto close = RequireSceneReference(CloseButton, *this, "ChoicePopup", "CloseButton");
    accept->Owner().SetActive(true);
    declineButton->Owner().SetActive(decline);
    // Close is the opposite of decline, so exactly one of the two shows beside accept.
    close->Owner().SetActive(!decline);
}

void ChoicePopup::SetChoicePopupTexts(const std::string& descriptionText) {
    // Hides the title's object but keeps its old text.
    RequireSceneReference(titleTextfield, *this, "ChoicePopup", "titleTextfield")->Owner().SetActive(false);
    RequireSceneReference(descriptionTextfield, *this, "ChoicePopup", "descriptionTextfield")->SetText(descriptionText);
}

void ChoicePopup::SetChoicePopupTexts(const std::string& titleText, const std::string& descriptionText) {
    // Has to run first: it hides the title, which the last line then shows again.
    SetChoicePopupTexts(descriptionText);
    const auto title = RequireSceneReference(titleTextfield, *this, "ChoicePopup", "titleTextfield");
    title->SetText(titleText);
    title->Owner().SetActive(true);
}

void ChoicePopup::SetChoicePopupDescriptionImage(const std::shared_ptr<engine::SceneObject>& descriptionImage) {
    RemoveDescriptionImage();
    // Null ends here with the old picture removed, and the container is not needed.
    if (!descriptionImage)
        return;
    const auto container =
        RequireSceneReference(descriptionImageContainerRoot, *this, "ChoicePopup", "descriptionImageContainerRoot");
    // Remembered so that the next RemoveDescriptionImage can destroy it.
    currentDescriptionImage_ = descriptionImage;
    descriptionImage->SetParent(&container->Owner(), false);
}

void ChoicePopup::RemapReferences(const engine::ReferenceMap& map) {
    // Each engine::Ref member of the class has its line here; a new one needs one too.
    map.Remap(AcceptButton);
    map.Remap(DeclineButton);
    map.Remap(CloseButton);
    map.Remap(descriptionImageContainerRoot);
    map.Remap(titleTextfield);
    map.Remap(descriptionTextfield);
    map.Remap(descriptionImageOriginalParent);
    map.Remap(currentDescriptionImage_);
}

}  // namespace ui
