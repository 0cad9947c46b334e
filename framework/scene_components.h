#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "framework/banner_visibility_stream.h"
#include "framework/exceptions.h"
#include "framework/safe_area_layout.h"
#include "framework/safe_area_provider.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/particles.h"
#include "platform/engine/rect.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/routine.h"

// Small components that scenes carry and the engine drives: the loading scene's script, the safe-area fitters,
// the frame-rate request, a particle burst and the synchronized tasks that wait for several actions.

namespace framework {

// A component reached for an object it needs and that is not there (never set, or destroyed).
class MissingSceneReferenceException : public NullReferenceException {
public:
    // "SafeZoneScript on 'Panel' has no rootCanvas"
    MissingSceneReferenceException(std::string component, std::string objectName, std::string field);
    const std::string& Component() const noexcept { return component_; }
    const std::string& Field() const noexcept { return field_; }

private:
    std::string component_;
    std::string field_;
};

// An event that scene builders wire to actions, as an editor binds them; listeners run in the order added.
template <class... TArgs>
class SceneEvent {
public:
    void AddListener(std::function<void(TArgs...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // A listener added while the event runs waits for the next time.
    void Invoke(TArgs... args) const {
        const auto current = listeners_;
        for (const auto& listener : current)
            listener(args...);
    }

private:
    std::vector<std::function<void(TArgs...)>> listeners_;
};

// The loading scene's script: lets two frames finish, then opens the main scene (build index 1).
class FakeLoadingAutoLoadNextSceneScript : public engine::Behaviour {
protected:
    void Start() override;

private:
    engine::Routine LoadNextScene();
};

// Keeps a user-interface rectangle inside the screen's safe area, leaves room for the advertising banner and
// switches a clipping mask on while the safe area is smaller than the screen. Missing parts (rectangle, mask,
// canvas scaler) only skip the steps that use them; the root canvas above it is required.
class SafeZoneScript : public engine::Behaviour {
public:
    // The banner's allowance, in canvas units.
    static constexpr float BannerMinSize = BannerAllowance;

    SafeZoneScript() = default;
    SafeZoneScript(const SafeZoneScript&) = default;

    // Works without the container: the component reads the screen's safe area itself and ignores the banner.
    bool noContainerVersion = false;

    void SetRectTransform(const std::shared_ptr<engine::RectTransform>& rect) { rectTransform_ = rect; }
    void SetRectMask2D(const std::shared_ptr<engine::RectMask2D>& mask) { rectMask2D_ = mask; }
    void SetCanvasScaler(const std::shared_ptr<engine::CanvasScaler>& scaler) { canvasScaler_ = scaler; }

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

    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::RectMask2D> rectMask2D_;
    engine::Ref<engine::CanvasScaler> canvasScaler_;
    std::shared_ptr<framework::ISafeAreaProvider> safeAreaProvider_;
    engine::Ref<engine::Canvas> rootCanvas_;
    engine::Rect lastSafeArea_;
    glm::vec2 originalReferenceResolution_ = glm::vec2(0.0f);
    std::shared_ptr<framework::IBannerVisibilityStream> bannerVisibilityStream_;
    bool bannerIsVisible_ = false;
};

// Stretches four margin rectangles over the parts of the screen outside the safe area.
class SafeZoneMarginsScript : public engine::Behaviour {
public:
    SafeZoneMarginsScript() = default;
    SafeZoneMarginsScript(const SafeZoneMarginsScript&) = default;

    bool noContainerVersion = false;

    void SetTopRectTransform(const std::shared_ptr<engine::RectTransform>& rect) { topRectTransform_ = rect; }
    void SetBottomRectTransform(const std::shared_ptr<engine::RectTransform>& rect) { bottomRectTransform_ = rect; }
    void SetLeftRectTransform(const std::shared_ptr<engine::RectTransform>& rect) { leftRectTransform_ = rect; }
    void SetRightRectTransform(const std::shared_ptr<engine::RectTransform>& rect) { rightRectTransform_ = rect; }

    const engine::Rect& LastSafeArea() const { return lastSafeArea_; }

protected:
    void Awake() override;
    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ApplySafeArea(const engine::Rect& area);

    DI_INJECT(di::Optional(safeAreaProvider_))

    engine::Ref<engine::RectTransform> topRectTransform_;
    engine::Ref<engine::RectTransform> bottomRectTransform_;
    engine::Ref<engine::RectTransform> leftRectTransform_;
    engine::Ref<engine::RectTransform> rightRectTransform_;
    std::shared_ptr<framework::ISafeAreaProvider> safeAreaProvider_;
    engine::Rect lastSafeArea_;
};

// Asks for 60 frames per second when its object starts.
class SixtyFpsScript : public engine::Behaviour {
protected:
    void Start() override;
};

// Lets a wired event emit a burst of particles.
class ParticleSystemEmitExposer : public engine::Behaviour {
public:
    ParticleSystemEmitExposer() = default;
    ParticleSystemEmitExposer(const ParticleSystemEmitExposer&) = default;

    void SetParticleSystem(const std::shared_ptr<engine::ParticleSystem>& system) { ps_ = system; }
    void SetCount(std::int32_t value) { count_ = value; }
    std::int32_t Count() const { return count_; }

    // Emits `count` particles at once; MissingSceneReferenceException without a particle system.
    void Emit();

protected:
    void RemapReferences(const engine::ReferenceMap& map) override { map.Remap(ps_); }

private:
    engine::Ref<engine::ParticleSystem> ps_;
    std::int32_t count_ = 0;
};

namespace SynchronizedTasks {

// Raised with an init action and a finish action for each waiting task.
class InitAndFinishEvent : public SceneEvent<std::function<void()>, std::function<void()>> {};

// Waits until every task that its event started has finished, then raises OnFinished.
class WaitAllExtentionScript : public engine::Behaviour {
public:
    // Its listeners, typically SynchronizedActionScript::Invoke, each start one task.
    InitAndFinishEvent evt;
    SceneEvent<> OnFinished;

    // Raises evt with one init action and one finish action for all its listeners: init adds 1 to the count of
    // running tasks, finish takes 1 off and raises OnFinished each time the count is back to 0. Both do nothing
    // once the component is gone.
    void WaitAll();

    std::int32_t Counter() const { return counter_; }

private:
    std::int32_t counter_ = 0;
};

// One task of a wait: Invoke starts it (OnInvoke starts the work), Finish reports its end.
class SynchronizedActionScript : public engine::Behaviour {
public:
    SceneEvent<> OnInvoke;

    // Calls initialize, keeps finalize, then raises OnInvoke, so that work which ends at once can report it.
    void Invoke(std::function<void()> initialize, std::function<void()> finalize);
    // Calls the kept finish action and lets go of it, so an end reported twice counts once; nothing when none is
    // kept.
    void Finish();

private:
    std::function<void()> finalizeAction_;
};

}  // namespace SynchronizedTasks

// An empty base for dispatcher components.
class BaseDispatcherScript : public engine::Behaviour {
public:
    ~BaseDispatcherScript() override = 0;

protected:
    BaseDispatcherScript() = default;
    BaseDispatcherScript(const BaseDispatcherScript&) = default;
};

}  // namespace framework
