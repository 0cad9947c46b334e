/*
 * Flies pooled currency icons from one icon to another, and plays a shake, a bounce or a dust
 * burst on a single icon. A flight projects both end points, takes its icons from the pool, places
 * their tweens on one sequence at staggered launch times and sends a signal at each landing. A
 * list shared by the sequence's callbacks records which icons are still out, so that completion,
 * an early stop and the individual returns can overlap without giving an icon back twice. The
 * shake loops until it is killed, which is why the icon keeps its handle.
 */
#include "ui/soft_currency_icon.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/scene_object.h"
#include "platform/tween/shortcuts.h"
#include "ui/scene_reference.h"

namespace ui {

namespace {

// Tolerates a null or destroyed icon, so that taking or returning a pool item does not fail on a
// dead scene object.
void SetIconActive(const std::shared_ptr<SoftCurrencyIcon>& icon, bool active) {
    if (!icon || icon->IsDestroyed())
        return;
    try {
        icon->Owner().SetActive(active);
    } catch (const engine::MissingReferenceException&) {
        // The icon's object is gone; the pool still counts the item.
    }
}

}  // namespace

// --- SoftCurrencyIcon ------------------------------------------------------------------------------------------

void SoftCurrencyIcon::Pool::OnSpawned(const std::shared_ptr<SoftCurrencyIcon>& item) {
    SetIconActive(item, true);
}

void SoftCurrencyIcon::Pool::OnDespawned(const std::shared_ptr<SoftCurrencyIcon>& item) {
    SetIconActive(item, false);
}

// The running shake and bounce are left out: the copy must not hold handles to tweens that move
// the original.
SoftCurrencyIcon::SoftCurrencyIcon(const SoftCurrencyIcon& other)
    : engine::Behaviour(other),
      CanvasGroup(other.CanvasGroup),
      Icon(other.Icon),
      Shiny(other.Shiny),
      dustParticleSystem(other.dustParticleSystem),
      baseScale_(other.baseScale_) {}

// One generator serves all icons and is seeded on first use. Icons enabled in quick succession
// therefore draw successive numbers instead of repeating a seed.
std::mt19937& SoftCurrencyIcon::DelayRandom() {
    static std::mt19937 random(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return random;
}

void SoftCurrencyIcon::OnEnable() {
    // Draws a whole number from 0 to 29 and divides by ten, giving delays from 0.0 to 2.9 in steps
    // of 0.1, so that icons enabled together do not shine in step.
    if (const auto shiny = Shiny.Lock())
        shiny->SetInitialPlayDelay(static_cast<float>(std::uniform_int_distribution<int>(0, 29)(DelayRandom())) /
                                   10.0f);
}

void SoftCurrencyIcon::Start() {
    // Bounce starts from this scale and sizes its punch by it, so it is read before a bounce can
    // change it.
    baseScale_ = RequireSceneReference(Icon, *this, "SoftCurrencyIcon", "Icon")->GetTransform().LocalScale();
}

void SoftCurrencyIcon::OnDisable() {
    // The shake has no end of its own, so disabling the icon has to stop it.
    if (IsShaking())
        shakeSequence_->Kill(true);
    shakeSequence_.reset();
}

void SoftCurrencyIcon::Shake() {
    if (IsShaking())
        shakeSequence_->Kill(true);
    shakeSequence_ = AnimationHelper::ShakeTransform(GetTransform(), 0.5f, 1.0f, 5.0f);
}

void SoftCurrencyIcon::PlayDustAnimation() {
    RequireSceneReference(dustParticleSystem, *this, "SoftCurrencyIcon", "dustParticleSystem")->Emit(DustParticleCount);
}

void SoftCurrencyIcon::Bounce(float multiplier, float duration) {
    const auto icon = RequireSceneReference(Icon, *this, "SoftCurrencyIcon", "Icon");
    engine::Transform& transform = icon->GetTransform();
    transform.SetLocalScale(baseScale_);
    if (IsBouncing())
        currentBounce_->Kill(true);
    // The punch is the excess over the resting scale: a multiplier of 1.2 on a base of 1 adds 0.2,
    // and a multiplier of 1 adds nothing.
    currentBounce_ = tween::PunchScale(engine::Ref<engine::Transform>(transform), baseScale_ * (multiplier - 1.0f),
                                       duration, 10, 1.0f);
}

void SoftCurrencyIcon::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(CanvasGroup);
    map.Remap(Icon);
    map.Remap(Shiny);
    map.Remap(dustParticleSystem);
}

// --- AnimationHelper -------------------------------------------------------------------------------------------

namespace {

// Builds an endless swing about z through -a, 0, a, 0, -a, 0. Each of the six turns takes a
// quarter of `duration`, so 0.5 gives turns of 0.125 s. A null `punchScale` leaves the scale punch
// out.
tween::Sequence Shake(engine::Transform& transform, float duration, float delay, float shakeAngle,
                      const float* punchScale) {
    const engine::Ref<engine::Transform> target(transform);
    // Puts the target at no rotation and unit scale, whatever pose it had before. It runs at the
    // start and again on the kill, so a swing stopped halfway does not leave the target tilted.
    const auto rest = [target] {
        if (auto alive = target.Lock()) {
            alive->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            alive->SetLocalScale(glm::vec3(1.0f));
        }
    };
    const float quarter = duration / 4.0f;
    const float angles[] = {-shakeAngle, 0.0f, shakeAngle, 0.0f, -shakeAngle, 0.0f};
    tween::Sequence sequence = tween::MakeSequence();
    bool first = true;
    for (const float angle : angles) {
        sequence.Append(tween::LocalRotate(target, glm::vec3(0.0f, 0.0f, angle), quarter).SetEase(tween::Ease::Linear));
        // Joined to the first turn, so the punch comes once per cycle. Its z part is 0, which
        // leaves the depth scale alone.
        if (first && punchScale != nullptr) {
            sequence.Join(
                tween::PunchScale(target, glm::vec3(*punchScale, *punchScale, 0.0f), duration / 2.0f, 1, 0.15f));
        }
        first = false;
    }
    sequence.SetLoops(-1).SetDelay(delay).OnStart(rest).OnKill(rest);
    return sequence;
}

}  // namespace

tween::Sequence AnimationHelper::ShakeTransform(engine::Transform& transform, float duration, float delay,
                                                float shakeAngle) {
    return Shake(transform, duration, delay, shakeAngle, nullptr);
}

tween::Sequence AnimationHelper::ShakeAndPunchTransform(engine::Transform& transform, float duration, float delay,
                                                        float shakeAngle, float punchScale) {
    return Shake(transform, duration, delay, shakeAngle, &punchScale);
}

// --- SoftCurrencyIncrementAnimatorScript -----------------------------------------------------------------------

SoftCurrencyIncrementAnimatorScript::SoftCurrencyIncrementAnimatorScript(
    std::shared_ptr<SoftCurrencyIcon::Pool> iconPool)
    : iconPool_(std::move(iconPool)) {}

// Takes the icon's position to the screen through its own camera, then back to a world point on
// the icon's plane as the foreground camera sees it. Icons drawn by different cameras thus get end
// points in one common view.
glm::vec3 SoftCurrencyIncrementAnimatorScript::ProjectedPoint(const SoftCurrencyIcon& icon,
                                                              const engine::Camera* camera) const {
    const auto image = RequireSceneReference(icon.Icon, icon, "SoftCurrencyIcon", "Icon");
    const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, image->GetTransform().Position());
    const auto world = engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
        image->GetRectTransform(), screen, ForegroundCamera_.get());
    // A ray that misses the plane gives the origin, as the engine's own conversion does.
    return world.value_or(glm::vec3(0.0f));
}

tween::Sequence SoftCurrencyIncrementAnimatorScript::PlayAnimation(
    int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch, const SoftCurrencyIcon& startPoint,
    const engine::Camera* startPointCamera, const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera) {
    return Fly(numberOfIcon, totalDuration, delayBetweenItemsLaunch, startPoint, startPointCamera, endPoint,
               endPointCamera, nullptr);
}

tween::Sequence SoftCurrencyIncrementAnimatorScript::PlayAnimation(
    int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch, const SoftCurrencyIcon& startPoint,
    const engine::Camera* startPointCamera, const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera,
    const tween::AnimationCurve& moveXAnimationCurve) {
    return Fly(numberOfIcon, totalDuration, delayBetweenItemsLaunch, startPoint, startPointCamera, endPoint,
               endPointCamera, &moveXAnimationCurve);
}

tween::Sequence SoftCurrencyIncrementAnimatorScript::Fly(
    int numberOfIcon, float totalDuration, float delayBetweenItemsLaunch, const SoftCurrencyIcon& startPoint,
    const engine::Camera* startPointCamera, const SoftCurrencyIcon& endPoint, const engine::Camera* endPointCamera,
    const tween::AnimationCurve* moveXAnimationCurve) {
    tween::Sequence sequence = tween::MakeSequence();
    // Nothing is projected or taken from the pool, and the caller still gets a sequence, an empty
    // one.
    if (numberOfIcon <= 0)
        return sequence;

    // The last icon should land at totalDuration: 5 icons, 1.0 s and a delay of 0.1 give 1.0 - 0.4
    // = 0.6 s per flight, the last from 0.4 to 1.0. When the delays use up the time, the floor of
    // 0.1 s applies and the whole runs longer than asked.
    const float flight = std::max(0.1f, totalDuration - static_cast<float>(numberOfIcon - 1) * delayBetweenItemsLaunch);
    const glm::vec3 start = ProjectedPoint(startPoint, startPointCamera);
    const glm::vec3 end = ProjectedPoint(endPoint, endPointCamera);
    const glm::vec3 startScale = startPoint.GetTransform().LocalScale();
    const glm::vec3 endScale = endPoint.GetTransform().LocalScale();

    // The icons this flight still holds; whatever ends the flight gives them back.
    auto held = std::make_shared<std::vector<std::shared_ptr<SoftCurrencyIcon>>>();
    // Held weakly, so a sequence still running does not keep the pool alive; if the pool is gone,
    // the icon is just dropped from the list.
    const std::weak_ptr<SoftCurrencyIcon::Pool> pool = iconPool_;
    const auto giveBack = [held, pool](const std::shared_ptr<SoftCurrencyIcon>& icon) {
        // An icon no longer in the list has been returned already, so a second call does nothing.
        const auto found = std::find(held->begin(), held->end(), icon);
        if (found == held->end())
            return;
        held->erase(found);
        if (const auto alive = pool.lock())
            alive->Despawn(icon);
    };
    const auto giveBackAll = [held, giveBack] {
        // Works on a copy because giveBack erases from the list during the loop.
        const auto icons = *held;
        for (const auto& icon : icons)
            giveBack(icon);
    };
    const auto subject = incrementSoftCurrencyAnimationSubject_;

    for (int i = 0; i < numberOfIcon; ++i) {
        const auto icon = iconPool_->Spawn();
        held->push_back(icon);
        engine::Transform& transform = icon->GetTransform();
        transform.SetPosition(start);
        transform.SetLocalScale(startScale);
        const auto group = RequireSceneReference(icon->CanvasGroup, *icon, "SoftCurrencyIcon", "CanvasGroup");
        // Icons wait unseen at the start point until their launch callback shows them. Without
        // that callback the fade to 0 would have nothing to fade.
        group->SetAlpha(0.0f);

        const engine::Ref<engine::Transform> target(transform);
        const engine::Ref<engine::CanvasGroup> fade(group);
        const float launch = static_cast<float>(i) * delayBetweenItemsLaunch;
        sequence.InsertCallback(launch, [fade] {
            if (auto alive = fade.Lock())
                alive->SetAlpha(1.0f);
        });
        if (moveXAnimationCurve == nullptr) {
            sequence.Insert(launch, tween::Move(target, end, flight));
        } else {
            // The curve shapes the horizontal path alone, so x and y need separate tweens. Unlike
            // the plain move, this pair leaves z at the start point's value.
            sequence.Insert(launch, tween::MoveX(target, end.x, flight).SetEase(*moveXAnimationCurve));
            sequence.Insert(launch, tween::MoveY(target, end.y, flight));
        }
        sequence.Insert(launch, tween::Scale(target, endScale, flight));
        sequence.Insert(launch, tween::Fade(fade, 0.0f, flight).SetEase(tween::Ease::InExpo));
        sequence.InsertCallback(launch + flight, [subject] { subject->OnNext(IncrementSoftCurrencySignal{}); });
        // In the example above, the first icon lands at 0.6 and goes back at 0.7, free for reuse
        // while others still fly. With a curve, the icons stay out until the whole sequence
        // completes.
        if (moveXAnimationCurve == nullptr)
            sequence.InsertCallback(launch + flight + 0.1f, [giveBack, icon] { giveBack(icon); });
    }
    if (moveXAnimationCurve != nullptr)
        sequence.OnComplete(giveBackAll);
    // A flight stopped early would otherwise leave its icons out of the pool for good.
    sequence.OnKill(giveBackAll);
    return sequence;
}

}  // namespace ui
