#pragma once

// A soft-currency icon as the scenes have it, for the tests of what flies coins: a rectangle with a canvas group,
// an image child and a dust particle system.

#include <memory>
#include <string>

#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/particles.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "ui/soft_currency_icon.h"

namespace ui::testing {

inline std::shared_ptr<SoftCurrencyIcon> MakeSoftCurrencyIcon(const std::string& name, engine::SceneObject* parent) {
    auto object = engine::SceneObject::Create(name, parent);
    object->AddComponent<engine::RectTransform>();
    auto icon = object->AddComponent<SoftCurrencyIcon>();
    icon->CanvasGroup = object->AddComponent<engine::CanvasGroup>();
    auto image = object->CreateChild("Image");
    image->AddComponent<engine::RectTransform>();
    icon->Icon = image->AddComponent<engine::Image>();
    icon->dustParticleSystem = object->AddComponent<engine::ParticleSystem>();
    return icon;
}

}  // namespace ui::testing
