#pragma once

#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "ui/feedback_button_script.h"

namespace baselode {

// The template's popup button: a text button with a container for an icon.
class PopupButtonScript : public ui::FeedbackTextButtonScript {
public:
    PopupButtonScript() = default;
    PopupButtonScript(const PopupButtonScript&) = default;

    engine::Ref<engine::RectTransform> IconContainer;

    // The label, and no icon: every object under the icon container is destroyed.
    void Initialize(const std::string& text);
    // The label, and the icon moved under the icon container.
    void Initialize(const std::string& text, const std::shared_ptr<engine::SceneObject>& icon);

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace baselode
