#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "framework/banner_visibility_stream.h"
#include "framework/safe_area_layout.h"
#include "framework/safe_area_provider.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/rect.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "ui/safe_area_provider.h"

namespace ui {

// Fits a bottom-anchored panel into the safe area and leaves room for the advertising banner while it shows.
class SafeZoneBottom : public engine::Behaviour {
public:
    static constexpr float BannerMinSize = framework::BannerAllowance;

    SafeZoneBottom() = default;
    SafeZoneBottom(const SafeZoneBottom&) = default;

    engine::Ref<engine::RectTransform> rectTransform;
    // Optional: on only while the safe area is smaller than the screen.
    engine::Ref<engine::RectMask2D> rectMask2D;
    // Optional: its reference resolution follows the safe area.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Set in the scene: the component reads the screen's safe area itself and takes no banner signal.
    bool ownSafeAreaProvider = false;

    std::shared_ptr<engine::Canvas> RootCanvas() const { return rootCanvas_.Lock(); }
    const engine::Rect& LastSafeArea() const { return lastSafeArea_; }
    glm::vec2 OriginalReferenceResolution() const { return originalReferenceResolution_; }
    bool BannerIsVisible() const { return bannerIsVisible_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ApplySafeArea(const engine::Rect& area);

    DI_INJECT(di::Optional(safeAreaProvider_), di::Optional(bannerVisibilityStream_))
    std::shared_ptr<framework::ISafeAreaProvider> safeAreaProvider_;
    engine::Ref<engine::Canvas> rootCanvas_;
    engine::Rect lastSafeArea_;
    glm::vec2 originalReferenceResolution_ = glm::vec2(0.0f);
    std::shared_ptr<framework::IBannerVisibilityStream> bannerVisibilityStream_;
    bool bannerIsVisible_ = false;
};

}  // namespace ui
