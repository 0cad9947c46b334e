#include "framework/scene_components.h"

#include <utility>

#include "platform/engine/frame_loop.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"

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
    rootCanvas = FindRootCanvas(*this);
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
    engine::AddTo(FollowBanner(bannerVisibilityStream, bannerIsVisible, lastSafeArea), *this);
}

void SafeZoneScript::Update() {
    if (!safeAreaProvider)
        return;
    const engine::Rect area = safeAreaProvider->SafeArea();
    FitSafeAreaMask(rectMask2D, rootCanvas, area);
    if (TakeNewSafeArea(area, lastSafeArea))
        ApplySafeArea(area);
}

void SafeZoneScript::ApplySafeArea(const engine::Rect& area) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const auto rect = rectTransform.Lock();
    if (rect) {
        const SafeAreaAnchors anchors = AnchorsOf(area);
        rect->SetAnchorMin(anchors.min);
        rect->SetAnchorMax(anchors.max);
    }
    // The authored layout scaled so that it fits the safe area rather than the whole screen.
    if (const auto scaler = canvasScaler.Lock()) {
        scaler->SetReferenceResolution(
            {originalReferenceResolution.x / area.width * width, originalReferenceResolution.y / area.height * height});
    }
    if (rect)
        ApplyBannerAllowance(*rect, bannerIsVisible);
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
    if (safeAreaProvider && TakeNewSafeArea(safeAreaProvider->SafeArea(), lastSafeArea))
        ApplySafeArea(lastSafeArea);
}

void SafeZoneMarginsScript::ApplySafeArea(const engine::Rect& area) {
    const auto place = [](const engine::Ref<engine::RectTransform>& ref, glm::vec2 min, glm::vec2 max) {
        if (const auto rect = ref.Lock()) {
            rect->SetAnchorMin(min);
            rect->SetAnchorMax(max);
        }
    };
    const SafeAreaAnchors safe = AnchorsOf(area);
    place(topRectTransform, {0.0f, safe.max.y}, {1.0f, 1.0f});
    place(bottomRectTransform, {0.0f, 0.0f}, {1.0f, safe.min.y});
    place(leftRectTransform, {0.0f, 0.0f}, {safe.min.x, 1.0f});
    place(rightRectTransform, {safe.max.x, 0.0f}, {1.0f, 1.0f});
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
