#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/color.h"
#include "platform/rx/disposable.h"
#include "platform/tween/ease.h"

namespace tween {

class Tweens;
class Tween;
class Sequence;
template <class T>
class Tweener;

namespace detail {

// How a jump treats callbacks: Update runs them as a frame would; Silent only moves values.
enum class Mode { Update, Silent };

// Raised by a target accessor whose object is gone; the tween then kills itself without logging.
struct TargetGone : std::exception {
    const char* what() const noexcept override { return "The tween's target is gone"; }
};

class SequenceNode;
struct Access;

// The timeline every tween and sequence shares: delay, cycles, loops, play state and callbacks.
class Node {
public:
    using Callback = std::shared_ptr<const std::function<void()>>;

    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual bool IsSequence() const { return false; }

    // --- Driven by the manager and by the enclosing sequence ------------------------------------------------
    // One frame of a top-level tween.
    void Advance(float dt);
    // Brings a nested tween to `local` seconds after the start of its slot in the parent (its delay included).
    void GotoLocal(float local, Mode mode);
    // Back to the start of its timeline, values included, without callbacks.
    void Rewind();
    void Kill(bool complete);
    void Complete(bool withCallbacks);
    void Restart(bool includeDelay);
    // Drops callbacks, accessors and children, so that nothing they hold outlives the tween.
    virtual void Release();
    // Marks this and its children killed without any callback (the frame loop is gone).
    void Drop();

    // --- Settings ------------------------------------------------------------------------------------------
    void SetDelay(float seconds);
    void SetLoops(int loops);
    void SetAutoKill(bool autoKill) { autoKill_ = autoKill; }
    void SetTarget(const void* target) { target_ = target; }
    void SetPlaying(bool playing);
    // A killed tween takes no more callbacks: nothing would run them.
    void SetOnStart(std::function<void()> fn) {
        if (!killed_)
            onStart_ = Wrap(std::move(fn));
    }
    void SetOnUpdate(std::function<void()> fn) {
        if (!killed_)
            onUpdate_ = Wrap(std::move(fn));
    }
    void SetOnComplete(std::function<void()> fn) {
        if (!killed_)
            onComplete_ = Wrap(std::move(fn));
    }
    void SetOnKill(std::function<void()> fn) {
        if (!killed_)
            onKill_ = Wrap(std::move(fn));
    }

    // --- State ---------------------------------------------------------------------------------------------
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsNested() const { return parent_ != nullptr; }
    bool HasStarted() const { return everAdvanced_ || startupDone_; }
    float Elapsed(bool includeLoops) const;
    float Duration(bool includeLoops) const;
    // Delay plus every loop: the room the tween takes in a sequence.
    float FullDuration() const;
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    int CompletedLoops() const { return static_cast<int>(completedLoops_); }
    const void* Target() const { return target_; }

    void SetParent(SequenceNode* parent) { parent_ = parent; }

protected:
    Node() = default;

    static Callback Wrap(std::function<void()> fn) {
        return fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
    }
    // Runs a callback; a failure is logged and the tween goes on, as a frame callback's would.
    static void Invoke(const Callback& callback);
    void RequireOwnTimeline(const char* operation) const;
    void SetDuration(float seconds);
    // Resets the playhead to the start without touching values.
    void ResetPlayhead();
    // The tween's own failure: logged unless its target is simply gone, then the tween is killed.
    void FailWith(std::exception_ptr error);

    // Captures start values; runs once, before the first render.
    virtual void Startup() {}
    // Brings the content of the current cycle from `from` to `to` seconds (to <= duration). `fresh` says the cycle
    // has not rendered yet, so that callbacks at its very start run.
    virtual void RenderCycle(float from, float to, bool fresh, Mode mode) = 0;
    // Puts the content back at the start of the cycle, without callbacks.
    virtual void RewindContent() = 0;
    virtual void KillContent() {}
    virtual void DropContent() {}

    float duration_ = 0.0f;
    bool killed_ = false;
    bool startupDone_ = false;

private:
    friend class SequenceNode;

    void MoveTo(std::int64_t loopsTarget, float positionTarget, Mode mode, bool ownCallbacks);
    void CompleteNow(bool withCallbacks);
    // Kills without checks: children first, then on-kill.
    void KillNow();
    void RequireIdle(const char* operation) const;

    float delay_ = 0.0f;
    int loops_ = 1;
    bool autoKill_ = true;
    const void* target_ = nullptr;
    SequenceNode* parent_ = nullptr;

    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool everAdvanced_ = false;
    bool busy_ = false;
    bool freshCycle_ = true;
    float elapsedDelay_ = 0.0f;
    float position_ = 0.0f;
    std::int64_t completedLoops_ = 0;

    Callback onStart_;
    Callback onUpdate_;
    Callback onComplete_;
    Callback onKill_;
};

class SequenceNode final : public Node {
public:
    bool IsSequence() const override { return true; }
    void Release() override;

    void Add(float time, const std::shared_ptr<Node>& child);
    void AddCallback(float time, std::function<void()> callback);
    void AppendInterval(float seconds);
    void PrependInterval(float seconds);
    float End() const { return duration_; }
    float LastInsertTime() const { return lastInsertTime_; }

protected:
    void RenderCycle(float from, float to, bool fresh, Mode mode) override;
    void RewindContent() override;
    void KillContent() override;
    void DropContent() override;

private:
    struct Item {
        float time = 0.0f;
        std::shared_ptr<Node> child;  // either a tween or a callback
        Callback callback;
    };
    void RequireEditable() const;
    void Insert(Item item);

    std::vector<Item> items_;  // in order of time; equal times in the order they were added
    float lastInsertTime_ = 0.0f;
};

// --- Values --------------------------------------------------------------------------------------------------

template <class T>
concept Interpolable = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4> || std::same_as<T, engine::Color>;

template <class T>
concept Punchable = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

template <class T>
concept Tweenable = Interpolable<T> || std::same_as<T, glm::quat> ||(std::integral<T> && !std::same_as<T, bool>);

// A defined starting value for every type (glm's own constructors leave values unset).
template <class T>
T Zero() {
    if constexpr (std::same_as<T, glm::quat>) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else if constexpr (std::same_as<T, engine::Color>) {
        return engine::Color{};
    } else {
        return T(0);
    }
}

template <class T>
T Difference(const T& from, const T& to) {
    if constexpr (std::same_as<T, engine::Color>) {
        return {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
    } else if constexpr (std::same_as<T, glm::quat>) {
        return glm::inverse(from) * to;
    } else {
        return to - from;
    }
}

template <class T>
T Offset(const T& start, const T& by) {
    if constexpr (std::same_as<T, engine::Color>) {
        return {start.r + by.r, start.g + by.g, start.b + by.b, start.a + by.a};
    } else if constexpr (std::same_as<T, glm::quat>) {
        return start * by;
    } else {
        return start + by;
    }
}

// start + change × progress, in the value's own arithmetic; whole numbers round to the nearest, halves to even.
template <class T>
T Interpolate(const T& start, const T& end, const T& change, float progress) {
    if constexpr (std::same_as<T, engine::Color>) {
        return {start.r + change.r * progress, start.g + change.g * progress, start.b + change.b * progress,
                start.a + change.a * progress};
    } else if constexpr (std::same_as<T, glm::quat>) {
        return glm::slerp(start, end, progress);
    } else if constexpr (std::integral<T>) {
        return static_cast<T>(std::nearbyint(static_cast<double>(start) + static_cast<double>(change) * progress));
    } else if constexpr (std::same_as<T, double>) {
        return start + change * static_cast<double>(progress);
    } else {
        return start + change * progress;
    }
}

template <class T>
T Scaled(const T& value, float factor) {
    if constexpr (std::same_as<T, double>) {
        return value * static_cast<double>(factor);
    } else {
        return value * factor;
    }
}

// Each angle of an Euler change brought into (-180, 180], so that a rotation takes the short way round.
inline glm::vec3 ShortestAngles(glm::vec3 change) {
    for (int i = 0; i < 3; ++i) {
        float a = std::fmod(change[i], 360.0f);
        if (a > 180.0f)
            a -= 360.0f;
        if (a <= -180.0f)
            a += 360.0f;
        change[i] = a;
    }
    return change;
}

// The offset of a punch at progress u (0..1): `count` swings of equal length, the first out to the full punch,
// each next one back the other way by `elasticity` of a linearly shrinking amplitude, the last one home to 0.
// Every swing follows a half sine, so the motion has no jerk at the turning points and comes to rest at the end.
template <class T>
T PunchOffset(const T& punch, int count, float elasticity, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    auto peak = [&](int j) -> T {
        if (j <= 0 || j >= count)
            return Scaled(punch, 0.0f);
        const float amplitude = static_cast<float>(count - j + 1) / static_cast<float>(count);
        return Scaled(punch, (j % 2 == 1 ? 1.0f : -elasticity) * amplitude);
    };
    const float scaled = u * static_cast<float>(count);
    const int j = std::min(static_cast<int>(scaled), count - 1);
    const float s = scaled - static_cast<float>(j);
    const float shaped = j == 0 ? Evaluate(Ease::OutSine, s) : Evaluate(Ease::InOutSine, s);
    const T from = peak(j);
    return from + Scaled(peak(j + 1) - from, shaped);
}

template <class T>
class TweenerNode final : public Node {
public:
    enum class Kind { Between, Punch };

    TweenerNode(std::function<T()> getter, std::function<void(const T&)> setter, const T& end, float duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
        if (!getter_ || !setter_)
            throw std::invalid_argument("A tween needs a getter and a setter");
        SetDuration(duration);
    }

    void MakePunch(int vibrato, float elasticity) {
        static_assert(Punchable<T>, "Only vectors and numbers can be punched");
        kind_ = Kind::Punch;
        punch_ = end_;
        elasticity_ = std::clamp(elasticity, 0.0f, 1.0f);
        swings_ = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration_));
        ease_ = Ease::Linear;  // the swings are evenly spaced unless the caller reshapes them
    }
    void UseShortestAngles() { shortestAngles_ = true; }

    void SetEase(Ease ease) {
        ease_ = ease;
        curve_.reset();
    }
    void SetEase(AnimationCurve curve) { curve_ = std::make_shared<const AnimationCurve>(std::move(curve)); }
    void SetRelative(bool relative) {
        RequireBetween("SetRelative");
        relative_ = relative;
    }
    void From(bool useGiven, const T& from) {
        RequireBetween("From");
        if (startupDone_)
            throw std::logic_error("From must be set before the tween starts");
        if (!useGiven) {
            const T present = Read();
            if (killed_)
                return;
            start_ = end_;
            end_ = present;
        } else {
            start_ = from;
        }
        startCaptured_ = true;
        Write(start_);
    }
    void ChangeEndValue(const T& end, float duration, bool snapStartValue) {
        RequireBetween("ChangeEndValue");
        RequireOwnTimeline("ChangeEndValue");
        if (killed_)
            return;
        end_ = end;
        relative_ = false;
        if (snapStartValue) {
            const T present = Read();
            if (killed_)
                return;
            start_ = present;
            startCaptured_ = true;
        }
        if (startupDone_)
            change_ = ChangeOf(start_, end_);
        if (duration >= 0.0f)
            SetDuration(duration);
        ResetPlayhead();
    }
    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

    void Release() override {
        Node::Release();
        getter_ = nullptr;
        setter_ = nullptr;
        curve_.reset();
    }

protected:
    void Startup() override {
        if (!startCaptured_) {
            start_ = Read();
            if (killed_)
                return;
            startCaptured_ = true;
        }
        if (kind_ == Kind::Between) {
            if (relative_)
                end_ = Offset(start_, end_);
            relative_ = false;
            change_ = ChangeOf(start_, end_);
        }
    }

    void RenderCycle(float, float to, bool, Mode) override { Write(ValueAt(to)); }

    void RewindContent() override {
        if (startupDone_)
            Write(start_);
    }

private:
    T ChangeOf(const T& from, const T& to) const {
        if constexpr (std::same_as<T, glm::vec3>) {
            if (shortestAngles_)
                return ShortestAngles(Difference(from, to));
        }
        return Difference(from, to);
    }

    float Progress(float t) const { return curve_ ? curve_->Evaluate(t) : tween::Evaluate(ease_, t); }

    T ValueAt(float position) const {
        const bool atEnd = position >= duration_;
        const float t = atEnd || duration_ <= 0.0f ? 1.0f : position / duration_;
        if constexpr (Punchable<T>) {
            if (kind_ == Kind::Punch) {
                if (atEnd)
                    return start_;
                return start_ + PunchOffset(punch_, swings_, elasticity_, Progress(t));
            }
        }
        const float progress = Progress(t);
        // The end is reached exactly, whatever rounding the arithmetic would leave.
        if (progress == 1.0f)
            return end_;
        if (progress == 0.0f)
            return start_;
        return Interpolate(start_, end_, change_, progress);
    }

    T Read() {
        try {
            return getter_();
        } catch (...) {
            FailWith(std::current_exception());
        }
        return start_;
    }
    void Write(const T& value) {
        if (killed_ || !setter_)
            return;
        try {
            setter_(value);
        } catch (...) {
            FailWith(std::current_exception());
        }
    }
    void RequireBetween(const char* operation) const {
        if (kind_ == Kind::Punch)
            throw std::logic_error(std::string(operation) + " does not apply to a punch");
    }

    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    Kind kind_ = Kind::Between;
    T start_ = Zero<T>();
    T end_;
    T change_ = Zero<T>();
    T punch_ = Zero<T>();
    bool startCaptured_ = false;
    bool relative_ = false;
    bool shortestAngles_ = false;
    int swings_ = 2;
    float elasticity_ = 1.0f;
    Ease ease_ = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve_;
};

// Registers a new node with the manager, which attaches itself to the current frame loop on first use.
void Register(const std::shared_ptr<Node>& node);

}  // namespace detail

// --- Handles ---------------------------------------------------------------------------------------------------

// What every handle offers. Handles are cheap shared references: copies control the same tween. A default-made
// handle is empty; asking an empty handle anything but IsActive, IsPlaying or IsComplete raises std::logic_error.
template <class Self>
class TweenControls {
public:
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const TweenControls& other) const { return node_ == other.node_; }

    // Seconds to wait before the first loop (and again after Restart).
    Self& SetDelay(float seconds) {
        Core().SetDelay(seconds);
        return Me();
    }
    // How many times the timeline plays, restarting from its start each time; -1 plays for ever.
    Self& SetLoops(int loops) {
        Core().SetLoops(loops);
        return Me();
    }
    // On (the default): killed as soon as it completes. Off: kept, complete, so that it can be restarted.
    Self& SetAutoKill(bool autoKill) {
        Core().SetAutoKill(autoKill);
        return Me();
    }
    // The object the tween animates, for Tweens::Kill(target). Shortcuts set it themselves.
    Self& SetTarget(const void* target) {
        Core().SetTarget(target);
        return Me();
    }
    Self& OnStart(std::function<void()> fn) {
        Core().SetOnStart(std::move(fn));
        return Me();
    }
    Self& OnUpdate(std::function<void()> fn) {
        Core().SetOnUpdate(std::move(fn));
        return Me();
    }
    Self& OnComplete(std::function<void()> fn) {
        Core().SetOnComplete(std::move(fn));
        return Me();
    }
    Self& OnKill(std::function<void()> fn) {
        Core().SetOnKill(std::move(fn));
        return Me();
    }

    // A new tween plays by itself from the next frame; Play resumes a paused one.
    Self& Play() {
        Core().SetPlaying(true);
        return Me();
    }
    Self& Pause() {
        Core().SetPlaying(false);
        return Me();
    }
    // Back to the start values and playing again, also after completion when auto-kill is off.
    Self& Restart(bool includeDelay = true) {
        Core().Restart(includeDelay);
        return Me();
    }
    // Stops where it stands: on-kill runs, on-complete does not. Kill(true) completes first (see Complete).
    void Kill(bool complete = false) { Core().Kill(complete); }
    // Jumps to the end: values at their end, then the sequence callbacks still ahead and every nested tween's
    // callbacks in time order (without them when `withCallbacks` is false), then on-update and on-complete;
    // an auto-killed tween is then killed. An endless tween has no end and is left as it is.
    void Complete(bool withCallbacks = true) { Core().Complete(withCallbacks); }

    bool IsActive() const { return node_ && node_->IsActive(); }
    bool IsPlaying() const { return node_ && node_->IsPlaying(); }
    bool IsComplete() const { return node_ && node_->IsComplete(); }
    // Seconds played since the start (after the delay); within the current loop unless `includeLoops`.
    float Elapsed(bool includeLoops = true) const { return Core().Elapsed(includeLoops); }
    // One loop, or every loop (infinite for an endless tween); the delay is not included.
    float Duration(bool includeLoops = true) const { return Core().Duration(includeLoops); }
    float Delay() const { return Core().Delay(); }
    int Loops() const { return Core().Loops(); }
    int CompletedLoops() const { return Core().CompletedLoops(); }
    const void* Target() const { return Core().Target(); }

protected:
    TweenControls() = default;
    explicit TweenControls(std::shared_ptr<detail::Node> node) : node_(std::move(node)) {}

    detail::Node& Core() const {
        if (!node_)
            throw std::logic_error("The tween handle is empty");
        return *node_;
    }
    Self& Me() { return static_cast<Self&>(*this); }

    std::shared_ptr<detail::Node> node_;

    template <class>
    friend class TweenControls;
    friend class Tween;
    friend class Sequence;
    friend struct detail::Access;
};

// Any tween or sequence, without its value type.
class [[nodiscard]] Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    // Implicit on purpose: every handle widens to a Tween, so sequences take tweeners and sequences alike.
    template <class Other>
    Tween(const TweenControls<Other>& other) : TweenControls<Tween>(other.node_) {}
};

// A tween of one value between a getter and a setter.
template <class T>
class [[nodiscard]] Tweener : public TweenControls<Tweener<T>> {
public:
    Tweener() = default;

    Tweener& SetEase(Ease ease) {
        Core().SetEase(ease);
        return *this;
    }
    // Eases by the curve, evaluated at the normalised time (0 at the start, 1 at the end).
    Tweener& SetEase(AnimationCurve curve) {
        Core().SetEase(std::move(curve));
        return *this;
    }
    // The end value is an offset from the start value the tween finds when it starts.
    Tweener& SetRelative(bool relative = true) {
        Core().SetRelative(relative);
        return *this;
    }
    // Swaps the ends: the tween comes from the value it was given to the present value, which is set at once.
    Tweener& From() {
        Core().From(false, detail::Zero<T>());
        return *this;
    }
    // Starts from `from` instead of the present value, which is set at once.
    Tweener& From(const T& from) {
        Core().From(true, from);
        return *this;
    }
    // A new end (and duration, when not negative), the playhead back at the start without moving the value;
    // with `snapStartValue` the start becomes the present value. Restart plays it again.
    Tweener& ChangeEndValue(const T& end, float duration = -1.0f, bool snapStartValue = false) {
        Core().ChangeEndValue(end, duration, snapStartValue);
        return *this;
    }
    const T& StartValue() const { return Core().StartValue(); }
    const T& EndValue() const { return Core().EndValue(); }

private:
    explicit Tweener(std::shared_ptr<detail::TweenerNode<T>> node) : TweenControls<Tweener<T>>(std::move(node)) {}
    detail::TweenerNode<T>& Core() const {
        return static_cast<detail::TweenerNode<T>&>(TweenControls<Tweener<T>>::Core());
    }

    friend struct detail::Access;
};

// A timeline of tweens and callbacks. Build it before its first frame: once it has started, or once it is
// nested in another sequence, changing it raises std::logic_error.
class [[nodiscard]] Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;

    // At the end of the sequence so far.
    Sequence& Append(const Tween& tween);
    // Together with the tween added last by Append, Join or Insert, starting at its start.
    Sequence& Join(const Tween& tween);
    // At `time` seconds from the start of the sequence.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendCallback(std::function<void()> callback);
    // Runs once when the sequence passes `time`, the very start and the very end included.
    Sequence& InsertCallback(float time, std::function<void()> callback);
    Sequence& AppendInterval(float seconds);
    // Moves everything already in the sequence later by `seconds`.
    Sequence& PrependInterval(float seconds);

private:
    explicit Sequence(std::shared_ptr<detail::SequenceNode> node) : TweenControls<Sequence>(std::move(node)) {}
    detail::SequenceNode& Core() const;
    friend struct detail::Access;
};

// A new, empty sequence, playing from the next frame unless it is nested first.
Sequence MakeSequence();

namespace detail {

// Builds handles around nodes; the handles' constructors stay private to everyone else.
struct Access {
    template <class T>
    static Tweener<T> Make(std::function<T()> getter, std::function<void(const T&)> setter, const T& end,
                           float duration, int punchVibrato = -1, float punchElasticity = 0.0f) {
        auto node = std::make_shared<TweenerNode<T>>(std::move(getter), std::move(setter), end, duration);
        if constexpr (Punchable<T>) {
            if (punchVibrato >= 0)
                node->MakePunch(punchVibrato, punchElasticity);
        }
        Register(node);
        return Tweener<T>(std::move(node));
    }
    static Sequence MakeSequence();
    static const std::shared_ptr<Node>& NodeOf(const Tween& tween) { return tween.node_; }
    template <class T>
    static TweenerNode<T>& CoreOf(const Tweener<T>& tweener) {
        return tweener.Core();
    }
};

}  // namespace detail

// A tween of whatever `getter` reads and `setter` writes, to `end` over `duration` seconds with the default
// ease. The value type is the getter's: float, double, whole numbers, glm vectors, engine::Color or glm::quat.
template <class Getter, class Setter, detail::Tweenable T = std::remove_cvref_t<std::invoke_result_t<Getter>>>
Tweener<T> To(Getter getter, Setter setter, std::type_identity_t<T> end, float duration) {
    static_assert(std::is_invocable_v<Setter, const T&>, "The setter must take the getter's value type");
    return detail::Access::Make<T>(std::function<T()>(std::move(getter)),
                                   std::function<void(const T&)>(std::move(setter)), end, duration);
}

// Shakes the value away from where it is by up to `punch` and back, `vibrato` swings per second (at least two),
// each swing back reaching `elasticity` (0 to 1) of the one before; ends exactly where it started.
template <class Getter, class Setter, detail::Punchable T = std::remove_cvref_t<std::invoke_result_t<Getter>>>
Tweener<T> Punch(Getter getter, Setter setter, std::type_identity_t<T> punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f) {
    static_assert(std::is_invocable_v<Setter, const T&>, "The setter must take the getter's value type");
    return detail::Access::Make<T>(std::function<T()>(std::move(getter)),
                                   std::function<void(const T&)>(std::move(setter)), punch, duration,
                                   std::max(vibrato, 0), elasticity);
}

// The tweens of the current frame loop. It attaches itself to the loop current when the first tween is made and
// advances every playing tween by the loop's unscaled delta time in the update phase, in the order they were
// made. A tween made by a tween callback waits for the next frame; any other moves with the next advance, by that
// frame's whole delta. When the loop is destroyed every tween is dropped without callbacks, so the next loop (a
// test's fresh one) starts with none.
class Tweens {
public:
    static Tweens& Instance();

    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    ~Tweens();

    // Room for this many live tweens and sequences; either grows by itself when more are needed.
    void SetCapacity(int tweeners, int sequences);
    int TweenerCapacity() const { return tweenerCapacity_; }
    int SequenceCapacity() const { return sequenceCapacity_; }

    // Kills every top-level tween whose target is `target` (completing it first when `complete`); returns how many.
    int Kill(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    // Whether a playing top-level tween has this target.
    bool IsTweening(const void* target) const;
    // Live top-level tweens and sequences (playing, paused, or complete and kept).
    int ActiveCount() const;
    int PlayingCount() const;

private:
    struct Attachment;
    Tweens() = default;

    void Add(const std::shared_ptr<detail::Node>& node);
    void Attach();
    void Update(float dt);
    void Compact();
    void DropAll();
    void Grow();

    std::vector<std::shared_ptr<detail::Node>> nodes_;
    int liveTweeners_ = 0;
    int liveSequences_ = 0;
    Attachment* attachment_ = nullptr;
    rx::Subscription subscription_;
    int tweenerCapacity_ = 200;
    int sequenceCapacity_ = 50;

    friend void detail::Register(const std::shared_ptr<detail::Node>& node);
};

}  // namespace tween
