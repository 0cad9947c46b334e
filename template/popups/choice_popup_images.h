#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/scene_object.h"

namespace baselode {

// Which picture template the template's popup content copies into the two-choice body.
enum class ChoicePopupPrefabsEnum : std::int32_t {
    DescriptionVideoImage = 1,
    DescriptionRateTheGameImage = 2,
    ButtonIconVideo = 4,
};

// The template's table of popup pictures: stored scene objects that the popup content copies. The two-choice
// body holds it as its ChoicePopupImagesConfiguration.
struct ChoicePopupImagesConfigurationScript {
    std::shared_ptr<engine::SceneObject> VideoImage;
    std::shared_ptr<engine::SceneObject> RateTheGameImage;
    std::shared_ptr<engine::SceneObject> VideoIcon;
};

}  // namespace baselode
