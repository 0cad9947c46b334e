/*
 * Implements the components: one-shot scripts, safe-area fitters, a particle trigger and
 * synchronized tasks. The fitters get their area provider by injection or create one in Awake,
 * then compare the area every frame and move anchors only when it has changed. In the tasks,
 * WaitAll hands a start and a finish action to its listeners; SynchronizedActionScript keeps the
 * finish action until Finish is called, and the last finish raises OnFinished. A missing object
 * that a component needs is reported as MissingSceneReferenceException.
 */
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
    // Called while an exception is being prepared, so a failed name lookup must not replace the
    // error that is about to be reported.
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

// The base is initialised first and copies the texts into the message, for example "SafeZoneScript
// on 'Panel': rootCanvas is missing"; only then are component and field moved into the members.
MissingSceneReferenceException::MissingSceneReferenceException(std::string component, std::string objectName,
                                                               std::string field)
    : NullReferenceException(component + " on '" + objectName + "': " + field + " is missing"),
      component_(std::move(component)),
      field_(std::move(field)) {}

// --- FakeLoadingAutoLoadNextSceneScript ------------------------------------------------------------------------

void FakeLoadingAutoLoadNextSceneScript::Start() {
    (void)StartRoutine(LoadNextScene());
}

// A coroutine that gives up control at each co_await, so the scene change comes only after the
// second end of frame.
engine::Routine FakeLoadingAutoLoadNextSceneScript::LoadNextScene() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    engine::SceneManager::Current().LoadScene(1);
}

// --- SafeZoneScript --------------------------------------------------------------------------------------------

void SafeZoneScript::Awake() {
    // The canvas and the provider are both settled before either check can throw, because Update
    // relies on them even after a failed Awake.
    rootCanvas_ = FindRootCanvas(*this);
    if (noContainerVersion)
        safeAreaProvider_ = std::make_shared<framework::ScreenSafeAreaProvider>();
    // Reported once here; the frame updates go on with what there is.
    if (!rootCanvas_)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "rootCanvas");
    if (!safeAreaProvider_)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "safeAreaProvider");
}

void SafeZoneScript::Start() {
    const auto scaler = canvasScaler_.Lock();
    if (!scaler)
        return;
    // Keeps the authored resolution before ApplySafeArea overwrites it. Each later fit starts from
    // this value, so repeated fits do not add up.
    originalReferenceResolution_ = scaler->ReferenceResolution();
    if (noContainerVersion)
        return;
    if (!bannerVisibilityStream_)
        throw MissingSceneReferenceException("SafeZoneScript", ObjectName(*this), "bannerVisibilityStream");
    // The subscription writes through references into this component's fields, so it is tied to
    // the component's lifetime.
    engine::AddTo(FollowBanner(bannerVisibilityStream_, bannerIsVisible_, lastSafeArea_), *this);
}

void SafeZoneScript::Update() {
    if (!safeAreaProvider_)
        return;
    const engine::Rect area = safeAreaProvider_->SafeArea();
    // Done every frame and not only for a new area, since the root canvas can be switched on or
    // off while the area stays the same.
    FitSafeAreaMask(rectMask2D_, rootCanvas_, area);
    if (TakeNewSafeArea(area, lastSafeArea_))
        ApplySafeArea(area);
}

void SafeZoneScript::ApplySafeArea(const engine::Rect& area) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const auto rect = rectTransform_.Lock();
    if (rect) {
        const SafeAreaAnchors anchors = AnchorsOf(area);
        rect->SetAnchorMin(anchors.min);
        rect->SetAnchorMax(anchors.max);
    }
    // The authored layout scaled so that it fits the safe area rather than the whole screen.
    if (const auto scaler = canvasScaler_.Lock()) {
        // On a 1000 by 2000 screen with a safe area of 1000 by 1800, an authored 1080 by 1920
        // becomes 1080 by about 2133.
        scaler->SetReferenceResolution({originalReferenceResolution_.x / area.width * width,
                                        originalReferenceResolution_.y / area.height * height});
    }
    // The offsets are relative to the anchors set above, so the banner's room is taken from inside
    // the safe area.
    if (rect)
        ApplyBannerAllowance(*rect, bannerIsVisible_);
}

// Covers the engine::Ref fields; the provider and the banner stream are shared pointers and stay
// as they are.
void SafeZoneScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(rectTransform_);
    map.Remap(rectMask2D_);
    map.Remap(canvasScaler_);
    map.Remap(rootCanvas_);
}

// --- SafeZoneMarginsScript -------------------------------------------------------------------------------------

void SafeZoneMarginsScript::Awake() {
    if (noContainerVersion)
        safeAreaProvider_ = std::make_shared<framework::ScreenSafeAreaProvider>();
    if (!safeAreaProvider_)
        throw MissingSceneReferenceException("SafeZoneMarginsScript", ObjectName(*this), "safeAreaProvider");
    // The margins that are there are still fitted every frame.
    const std::pair<const engine::Ref<engine::RectTransform>*, const char*> margins[] = {
        {&topRectTransform_, "topRectTransform"},
        {&bottomRectTransform_, "bottomRectTransform"},
        {&leftRectTransform_, "leftRectTransform"},
        {&rightRectTransform_, "rightRectTransform"},
    };
    // Stops at the first margin that is not set, in the order top, bottom, left, right, so one
    // exception names one field.
    for (const auto& [margin, field] : margins) {
        if (!*margin)
            throw MissingSceneReferenceException("SafeZoneMarginsScript", ObjectName(*this), field);
    }
}

void SafeZoneMarginsScript::Update() {
    // The provider is tested first because the call after it dereferences it. TakeNewSafeArea has
    // already stored the new area when ApplySafeArea reads lastSafeArea_.
    if (safeAreaProvider_ && TakeNewSafeArea(safeAreaProvider_->SafeArea(), lastSafeArea_))
        ApplySafeArea(lastSafeArea_);
}

void SafeZoneMarginsScript::ApplySafeArea(const engine::Rect& area) {
    // Skips a margin that is missing, so the others are still placed.
    const auto place = [](const engine::Ref<engine::RectTransform>& ref, glm::vec2 min, glm::vec2 max) {
        if (const auto rect = ref.Lock()) {
            rect->SetAnchorMin(min);
            rect->SetAnchorMax(max);
        }
    };
    const SafeAreaAnchors safe = AnchorsOf(area);
    // With safe anchors from (0.05, 0.05) to (0.95, 0.95), the top strip spans heights 0.95 to 1
    // and the left one widths 0 to 0.05. All strips run the full length of their side, so they
    // overlap in the corners; a full-screen area leaves them no thickness.
    place(topRectTransform_, {0.0f, safe.max.y}, {1.0f, 1.0f});
    place(bottomRectTransform_, {0.0f, 0.0f}, {1.0f, safe.min.y});
    place(leftRectTransform_, {0.0f, 0.0f}, {safe.min.x, 1.0f});
    place(rightRectTransform_, {safe.max.x, 0.0f}, {1.0f, 1.0f});
}

void SafeZoneMarginsScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(topRectTransform_);
    map.Remap(bottomRectTransform_);
    map.Remap(leftRectTransform_);
    map.Remap(rightRectTransform_);
}

// --- SixtyFpsScript --------------------------------------------------------------------------------------------

void SixtyFpsScript::Start() {
    engine::FrameLoop::Current().SetTargetFrameRate(60);
}

// --- ParticleSystemEmitExposer ---------------------------------------------------------------------------------

void ParticleSystemEmitExposer::Emit() {
    const auto system = ps_.Lock();
    if (!system)
        throw MissingSceneReferenceException("ParticleSystemEmitExposer", ObjectName(*this), "ps");
    system->Emit(count_);
}

// --- Synchronized tasks ----------------------------------------------------------------------------------------

namespace SynchronizedTasks {

void WaitAllExtentionScript::WaitAll() {
    // The actions may outlive the component; once it is gone they do nothing.
    const engine::Ref<WaitAllExtentionScript> self(*this);
    // With two listeners that both start before either ends, the count goes 1, 2, 1, 0 and
    // OnFinished runs once. A task that ends inside its own start can bring the count to 0 by
    // itself. Without listeners nothing is raised.
    evt.Invoke(
        [self] {
            if (const auto wait = self.Lock())
                ++wait->counter_;
        },
        [self] {
            const auto wait = self.Lock();
            if (!wait)
                return;
            // The count is already 0 when OnFinished runs, so a listener may call WaitAll again
            // and start from a fresh count.
            --wait->counter_;
            if (wait->counter_ == 0)
                wait->OnFinished.Invoke();
        });
}

// There is room for one finish action: a second Invoke before Finish replaces the one kept.
void SynchronizedActionScript::Invoke(std::function<void()> initialize, std::function<void()> finalize) {
    if (initialize)
        initialize();
    // Kept before the work starts: work that ends at once calls Finish from inside OnInvoke.
    finalizeAction_ = std::move(finalize);
    OnInvoke.Invoke();
}

void SynchronizedActionScript::Finish() {
    // One finish per start: an end reported twice must not count as another task's end.
    if (auto action = std::exchange(finalizeAction_, nullptr))
        action();
}

}  // namespace SynchronizedTasks

// A pure virtual destructor still needs a body, because the destructor of every derived class
// calls it.
BaseDispatcherScript::~BaseDispatcherScript() = default;

}  // namespace framework
