#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/engine/scene.h"

namespace gameplay {

// What an object of the main scene carries; each part is bound under the object's identifier.
enum class ScenePart {
    Camera,
    Canvas,
    CanvasGroup,
    Text,
    RichText,
    Transform,
    RectTransform,
    Image,
    Button,          // a plain button, bound as engine::Button
    FeedbackButton,  // a pressed button with its press animation, bound as ui::IClickStream and engine::Button
    ShowHide,        // a show/hide root: animator, dispatcher and receiver
    EndGameRewardedPopup,
    EndGameAnimator,
    DiamondBonus,
    BoosterButton,
    CommonButton,
    Particles,
    Audio,
    Mesh,  // mesh filter and renderer
    SoftCurrencyIcon,
    DoubleColorProgressBar,
    ProgressBar,
    ToggleButton,
    ScrollRect,
    Downloader,        // the category bundles' downloader
    CameraOrbit,       // the 3D camera's rig: yaw, pitch and zoom nodes, the camera's row under the zoom node
    AttributesButton,  // an upgrade button with its value and price texts
    BoxCollider,
    Object,  // the scene object itself
};

// One object of the scene: its identifier (also its name), its parts, the identifier of its parent row, and
// whether its parts are bound without the identifier (the scene has one of them).
struct SceneObjectRow {
    std::string_view id;
    std::initializer_list<ScenePart> parts;
    std::string_view parent = {};
    bool unnamed = false;
};

// Makes the main scene's objects, binds each part under its row's identifier, and lists the scene components
// that install bindings (the soft currency's installer).
void BuildMainSceneObjects(engine::SceneBuilder& scene);

}  // namespace gameplay
