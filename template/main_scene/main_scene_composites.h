#pragma once

#include <memory>
#include <string>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "ui/feedback_button_script.h"
#include "ui/soft_currency_icon.h"

namespace baselode {

// The template scene's objects made of many parts: each is built under the given parent and bound as its
// consumers inject it.

// Gives a button its press animation on a child of its own, so that an object that carries another animator
// keeps both.
void AddPressAnimation(ui::FeedbackButtonScript& button, engine::SceneObject& object);
// A soft-currency icon on the object: its canvas group, image and dust particles.
std::shared_ptr<ui::SoftCurrencyIcon> AddSoftCurrencyIcon(engine::SceneObject& object);

// The popup layer's two-choice body with its buttons and the pictures it copies, and the popup buttons that are
// template buttons with a label and an icon ("Popup/NextButton", "MissionPopup/OKButton").
void BuildChoicePopup(engine::SceneBuilder& scene, engine::SceneObject& popupRoot);
// The missions popup with its three rows, kept inactive until it is asked for.
void BuildMissionsPopup(engine::SceneBuilder& scene, engine::SceneObject& popupRoot);
// The splash screen's gallery without its lists: the swipe listener, the headers, the category-completed text and
// the animators of the level list and of the level menu.
void BuildGallery(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas);
// The gallery's category list ("Splash/CategoryList") with its carousel, and its level list ("Splash/LevelList")
// with its two-level rows; each list's row source is kept with the scene.
void BuildGalleryLists(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas);
// The navigation bar: Settings, Home and Achievements, each with its image.
void BuildNavigationBar(engine::SceneBuilder& scene, engine::SceneObject& root);

}  // namespace baselode
