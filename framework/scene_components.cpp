#include "framework/scene_components.h"

#include <utility>

#include "platform/engine/frame_loop.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/rx/rx.h"

namespace framework {

namespace {

// The name of the component's object for messages; the object may be gone already.
std::string ObjectName(const engine::Component& component) {
    try {
        return component.Owner().Name();
    } catch (const engine::MissingReferenceException&) {
        return "(destroyed object)";
    }
}

float ScreenWidth() {
    return static_cast<float>(engine::Screen::Width());
}

float ScreenHeight() {
    return static_cast<float>(engine::Screen::Height());
}

}  // namespace

MissingSceneReferenceException::MissingSceneReferenceException(std::string component, std::string objectName,
                                                               std::string field)
    : NullReferenceException(component + " on '" + objectName + "': " + field + " is missing"),
      component_(std::move(component)),
      field_(std::move(field)) {}

// --- FakeLoadingAutoLoadNextSceneScript ------------------------------------------------------------------------

void FakeLoadingAutoLoadNextSceneScript::Start() {
    (void)StartRoutine(LoadNextScene());
}

engine::Routine FakeLoadingAutoLoadNextSceneScript::LoadNextScene() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    engine::SceneManager::Current().LoadScene(1);
}

// --- SafeZoneScript --------------------------------------------------------------------------------------------

void SafeZoneScript::Awake() {
    for (const auto& canvas : GetComponentsInParent<engine::Canvas>(true)) {
        if (canvas->IsRootCanvas()) {
            rootCanvas = canvas;
            break;
        }
    }
    if (noContainerVersion)
        safeAreaProvider = std::make_shared<framework::ScreenSafeAreaProvider>();
    // Reported once here; the frame updates go on with what there is.
    if (!rootCanvas)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "rootCanvas");
    if (!safeAreaProvider)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "safeAreaProvider");
}

void SafeZoneScript::Start() {
    const auto scaler = canvasScaler.Lock();
    if (!scaler)
        return;
    originalReferenceResolution = scaler->ReferenceResolution();
    if (noContainerVersion)
        return;
    if (!bannerVisibilityStream)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "bannerVisibilityStream");
    engine::AddTo(rx::From(bannerVisibilityStream).Subscribe([this](bool visible) {
        // Cleared so that the next frame applies the safe area again, with or without the banner's room.
        lastSafeArea = engine::Rect{};
        bannerIsVisible = visible;
    }),
                  *this);
}

void SafeZoneScript::Update() {
    if (!safeAreaProvider)
        return;
    const engine::Rect area = safeAreaProvider->SafeArea();

    if (const auto mask = rectMask2D.Lock()) {
        const auto root = rootCanvas.Lock();
        if (root && !root->Enabled()) {
            mask->SetEnabled(false);
        } else {
            const engine::Rect wholeScreen{0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
            mask->SetEnabled(area != wholeScreen);
        }
    }

    if (area == lastSafeArea)
        return;
    lastSafeArea = area;
    ApplySafeArea(area);
}

void SafeZoneScript::ApplySafeArea(const engine::Rect& area) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const auto rect = rectTransform.Lock();
    if (rect) {
        rect->SetAnchorMin({area.x / width, area.y / height});
        rect->SetAnchorMax({(area.x + area.width) / width, (area.y + area.height) / height});
    }
    // The authored layout scaled so that it fits the safe area rather than the whole screen.
    if (const auto scaler = canvasScaler.Lock()) {
        scaler->SetReferenceResolution(
            {originalReferenceResolution.x / area.width * width, originalReferenceResolution.y / area.height * height});
    }
    if (rect) {
        // With a centred pivot this raises the lower edge by the banner's height and keeps the upper edge.
        if (bannerIsVisible) {
            rect->SetAnchoredPosition({0.0f, BannerMinSize / 2.0f});
            rect->SetSizeDelta({0.0f, -BannerMinSize});
        } else {
            rect->SetAnchoredPosition(glm::vec2(0.0f));
            rect->SetSizeDelta(glm::vec2(0.0f));
        }
    }
}

void SafeZoneScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(rectTransform);
    map.Remap(rectMask2D);
    map.Remap(canvasScaler);
    map.Remap(rootCanvas);
}

// --- SafeZoneMarginsScript -------------------------------------------------------------------------------------

void SafeZoneMarginsScript::Awake() {
    if (noContainerVersion)
        safeAreaProvider = std::make_shared<framework::ScreenSafeAreaProvider>();
    if (!safeAreaProvider)
        throw MissingSceneReferenceException("SafeZoneMarginsScript", ObjectName(*this), "safeAreaProvider");
    // The margins that are there are still fitted every frame.
    const std::pair<const engine::Ref<engine::RectTransform>*, const char*> margins[] = {
        {&topRectTransform, "topRectTransform"},
        {&bottomRectTransform, "bottomRectTransform"},
        {&leftRectTransform, "leftRectTransform"},
        {&rightRectTransform, "rightRectTransform"},
    };
    for (const auto& [margin, field] : margins) {
        if (!*margin)
            throw MissingSceneReferenceException("SafeZoneMarginsScript", ObjectName(*this), field);
    }
}

void SafeZoneMarginsScript::Update() {
    if (!safeAreaProvider)
        return;
    const engine::Rect area = safeAreaProvider->SafeArea();
    if (area == lastSafeArea)
        return;
    lastSafeArea = area;
    ApplySafeArea(area);
}

void SafeZoneMarginsScript::ApplySafeArea(const engine::Rect& area) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const auto place = [](const engine::Ref<engine::RectTransform>& ref, glm::vec2 min, glm::vec2 max) {
        if (const auto rect = ref.Lock()) {
            rect->SetAnchorMin(min);
            rect->SetAnchorMax(max);
        }
    };
    place(topRectTransform, {0.0f, (area.y + area.height) / height}, {1.0f, 1.0f});
    place(bottomRectTransform, {0.0f, 0.0f}, {1.0f, area.y / height});
    place(leftRectTransform, {0.0f, 0.0f}, {area.x / width, 1.0f});
    place(rightRectTransform, {(area.x + area.width) / width, 0.0f}, {1.0f, 1.0f});
}

void SafeZoneMarginsScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(topRectTransform);
    map.Remap(bottomRectTransform);
    map.Remap(leftRectTransform);
    map.Remap(rightRectTransform);
}

// --- SixtyFpsScript --------------------------------------------------------------------------------------------

void SixtyFpsScript::Start() {
    engine::FrameLoop::Current().SetTargetFrameRate(60);
}

// --- ParticleSystemEmitExposer ---------------------------------------------------------------------------------

void ParticleSystemEmitExposer::Emit() {
    const auto system = ps.Lock();
    if (!system)
        throw MissingSceneReferenceException("ParticleSystemEmitExposer", ObjectName(*this), "ps");
    system->Emit(count);
}

// --- Synchronized tasks ----------------------------------------------------------------------------------------

namespace SynchronizedTasks {

void WaitAllExtentionScript::WaitAll() {
    // The actions may outlive the component; once it is gone they do nothing.
    const engine::Ref<WaitAllExtentionScript> self(*this);
    evt.Invoke(
        [self] {
            if (const auto wait = self.Lock())
                ++wait->counter;
        },
        [self] {
            const auto wait = self.Lock();
            if (!wait)
                return;
            --wait->counter;
            if (wait->counter == 0)
                wait->OnFinished.Invoke();
        });
}

void SynchronizedActionScript::Invoke(std::function<void()> initialize, std::function<void()> finalize) {
    if (initialize)
        initialize();
    // Kept before the work starts: work that ends at once calls Finish from inside OnInvoke.
    finalizeAction = std::move(finalize);
    OnInvoke.Invoke();
}

void SynchronizedActionScript::Finish() {
    // One finish per start: an end reported twice must not count as another task's end.
    if (auto action = std::exchange(finalizeAction, nullptr))
        action();
}

}  // namespace SynchronizedTasks

BaseDispatcherScript::~BaseDispatcherScript() = default;

}  // namespace framework
