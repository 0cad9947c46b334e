#include "template/popups/popup_button_script.h"

#include <vector>

namespace baselode {

void PopupButtonScript::Initialize(const std::string& text) {
    Textfield->SetText(text);
    // A copy: a destroyed child leaves its parent only at the end of the frame.
    const std::vector<std::shared_ptr<engine::SceneObject>> children = IconContainer->Owner().Children();
    for (const auto& child : children)
        engine::Destroy(child);
}

void PopupButtonScript::Initialize(const std::string& text, const std::shared_ptr<engine::SceneObject>& icon) {
    Initialize(text);
    icon->SetParent(&IconContainer->Owner());
}

void PopupButtonScript::RemapReferences(const engine::ReferenceMap& map) {
    ui::FeedbackTextButtonScript::RemapReferences(map);
    map.Remap(IconContainer);
}

}  // namespace baselode
