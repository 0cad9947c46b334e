#pragma once

#include <memory>
#include <optional>
#include <random>

#include <glm/glm.hpp>

#include "platform/di/injection.h"
#include "platform/di/memory_pool.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/transform.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace ui {

// One flying icon reached its target. Declared here, below the economy code that answers it, since this folder
// may not depend on that one.
struct IncrementSoftCurrencySignal {
    bool operator==(const IncrementSoftCurrencySignal&) const = default;
};

// One value per flying icon that arrives; hot.
class IIncrementSoftCurrencyAnimationStream : public virtual rx::IObservable<IncrementSoftCurrencySignal> {};

// The shine effect of an image: it plays after an initial delay.
class ShinyEffect : public engine::Behaviour {
public:
    ShinyEffect() = default;
    ShinyEffect(const ShinyEffect&) = default;

    float InitialPlayDelay() const { return initialPlayDelay_; }
    void SetInitialPlayDelay(float seconds) { initialPlayDelay_ = seconds; }

    // Starts the shine.
    void Play() { playing_ = true; }
    // Stops it, leaving the effect at that strength (0: no shine at all).
    void Stop(float effectFactor) {
        playing_ = false;
        effectFactor_ = effectFactor;
    }
    bool IsPlaying() const { return playing_; }
    float EffectFactor() const { return effectFactor_; }

private:
    float initialPlayDelay_ = 0.0f;
    bool playing_ = false;
    float effectFactor_ = 1.0f;
};

// The soft-currency (diamond) icon: shine, dust burst, endless shake and a short bounce.
class SoftCurrencyIcon : public engine::Behaviour {
public:
    // Taken icons are activated, returned ones deactivated.
    class Pool : public di::MemoryPool<SoftCurrencyIcon> {
    protected:
        void OnSpawned(const std::shared_ptr<SoftCurrencyIcon>& item) override;
        void OnDespawned(const std::shared_ptr<SoftCurrencyIcon>& item) override;
    };

    static constexpr int DustParticleCount = 30;

    SoftCurrencyIcon() = default;
    // A copy runs no shake or bounce of the original.
    SoftCurrencyIcon(const SoftCurrencyIcon& other);

    engine::Ref<engine::CanvasGroup> CanvasGroup;
    engine::Ref<engine::Image> Icon;
    engine::Ref<ShinyEffect> Shiny;
    engine::Ref<engine::ParticleSystem> dustParticleSystem;

    // Endless: 0.5 s swings after a 1 s delay, 5 degrees.
    void Shake();
    void PlayDustAnimation();
    // Restarts from the scale the image had when the icon started.
    void Bounce(float multiplier, float duration);

    glm::vec3 BaseScale() const { return baseScale_; }
    bool IsShaking() const { return shakeSequence_.has_value() && shakeSequence_->IsActive(); }
    bool IsBouncing() const { return currentBounce_.has_value() && currentBounce_->IsActive(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    // Shared by every icon so that they do not shine in step.
    static std::mt19937& DelayRandom();

    std::optional<tween::Sequence> shakeSequence_;
    glm::vec3 baseScale_ = glm::vec3(1.0f);
    std::optional<tween::Tweener<glm::vec3>> currentBounce_;
};

// The two shake tweens of the icons.
class AnimationHelper {
public:
    AnimationHelper() = delete;

    // Endless: six linear rotations about the depth axis of duration / 4 each, to -angle, 0, +angle, 0, -angle,
    // 0 degrees. The transform's rotation and scale are reset when it starts and when it is killed.
    static tween::Sequence ShakeTransform(engine::Transform& transform, float duration, float delay = 0.0f,
                                          float shakeAngle = 5.0f);
    // The same, with a scale punch of (punchScale, punchScale, 0) over duration / 2 beside the first rotation.
    static tween::Sequence ShakeAndPunchTransform(engine::Transform& transform, float duration, float delay,
                                                  float shakeAngle, float punchScale);
};

// Flies pooled icons from where diamonds were won to the currency counter, one signal per arrival.
class SoftCurrencyIncrementAnimatorScript : public IIncrementSoftCurrencyAnimationStream {
public:
    using Contracts = di::Contracts<IIncrementSoftCurrencyAnimationStream>;

    explicit SoftCurrencyIncrementAnimatorScript(std::shared_ptr<SoftCurrencyIcon::Pool> iconPool);

    rx::Subscription Subscribe(rx::ObserverPtr<IncrementSoftCurrencySignal> observer) override {
        return incrementSoftCurrencyAnimationSubject_->Subscribe(std::move(observer));
    }

    // The flight, not yet played: the caller plays it or nests it. Each icon flies for
    // max(0.1, totalDuration - (numberOfIcon - 1) * delayBetweenItemsLaunch) seconds, so the last one lands at
    // totalDuration when there is room. Killed early, the flight still gives back every icon it took.
    tween::Sequence PlayAnimation(int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch,
                                  const SoftCurrencyIcon& startPoint, const engine::Camera* startPointCamera,
                                  const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera);
    // The same with the horizontal move eased by the curve; the icons go back together at the end.
    tween::Sequence PlayAnimation(int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch,
                                  const SoftCurrencyIcon& startPoint, const engine::Camera* startPointCamera,
                                  const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera,
                                  const tween::AnimationCurve& moveXAnimationCurve);

    // Tests and scenes built without the container.
    void SetForegroundCamera(const std::shared_ptr<engine::Camera>& camera) { ForegroundCamera_ = camera; }

private:
    tween::Sequence Fly(int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch,
                        const SoftCurrencyIcon& startPoint, const engine::Camera* startPointCamera,
                        const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera,
                        const tween::AnimationCurve* moveXAnimationCurve);
    glm::vec3 ProjectedPoint(const SoftCurrencyIcon& icon, const engine::Camera* camera) const;

    std::shared_ptr<SoftCurrencyIcon::Pool> iconPool_;
    DI_INJECT(di::WithId(ForegroundCamera_, "Foreground/Camera"))
    std::shared_ptr<engine::Camera> ForegroundCamera_;
    // Shared with the flights, which may outlive this object.
    std::shared_ptr<rx::Subject<IncrementSoftCurrencySignal>> incrementSoftCurrencyAnimationSubject_ =
        std::make_shared<rx::Subject<IncrementSoftCurrencySignal>>();
};

}  // namespace ui
