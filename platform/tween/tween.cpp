/*
 * Moves values and fires callbacks along timelines, one step per frame. Tweens::Update hands the
 * frame's delta to Advance on top-level nodes; Advance turns it into a target loop and position,
 * and MoveTo walks there cycle by cycle through RenderCycle. A sequence's RenderCycle passes time
 * down to its children through GotoLocal, so a nested node follows its parent. User code runs in
 * the middle of a step and may kill the node, which is why killed_ is tested again after such
 * calls. The manager's list lets go of a killed node later, in Compact.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <string>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"

namespace tween {

namespace detail {

namespace {

void RequireSeconds(float seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        throw std::invalid_argument(std::string(what) + " must be a finite number of seconds, 0 or more");
    }
}

// Marks a node busy while its timeline moves, so that its own callbacks cannot move it again underneath.
class BusyScope {
public:
    // Puts the former value back rather than false, so an inner scope on the same node does not
    // clear the flag for the outer one.
    explicit BusyScope(bool& busy) : busy_(busy), previous_(std::exchange(busy, true)) {}
    ~BusyScope() { busy_ = previous_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    bool previous_;
};

// Whole cycles in `position` and what is left of the last one, kept inside [0, duration).
void SplitCycles(float position, float duration, std::int64_t& cycles, float& rest) {
    // The cap keeps the conversion to an integer in range when a tiny duration makes the quotient
    // huge. Callers pass a duration above 0.
    const float count = std::min(position / duration, 1.0e9f);
    cycles = static_cast<std::int64_t>(count);
    // Position 2.5 with duration 1 gives 2 cycles and a rest of 0.5. The division may round up to
    // a whole number, which makes the rest negative; the next step then gives one cycle back.
    rest = position - static_cast<float>(cycles) * duration;
    if (rest < 0.0f) {
        --cycles;
        rest += duration;
    }
    if (rest >= duration) {
        ++cycles;
        rest -= duration;
    }
    rest = std::clamp(rest, 0.0f, duration);
}

}  // namespace

void Node::Invoke(const Callback& callback) {
    if (!callback)
        return;
    // Held here, so that a callback that kills its own tween does not destroy itself while it runs.
    const Callback keep = callback;
    try {
        (*keep)();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    } catch (...) {
        engine::Log::Error("A tween callback failed with an unknown exception");
    }
}

void Node::FailWith(std::exception_ptr error) {
    // Rethrown to sort the error by type. TargetGone derives from std::exception, so its handler
    // has to come first or it would be logged too.
    try {
        std::rethrow_exception(error);
    } catch (const TargetGone&) {
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A tween was killed because its value could not be read or written: ") +
                           e.what());
    } catch (...) {
        engine::Log::Error("A tween was killed because its value could not be read or written");
    }
    KillNow();
}

void Node::RequireOwnTimeline(const char* operation) const {
    if (parent_ != nullptr) {
        throw std::logic_error(std::string(operation) +
                               " is not possible on a tween nested in a sequence; control the sequence instead");
    }
}

void Node::RequireIdle(const char* operation) const {
    if (busy_)
        throw std::logic_error(std::string(operation) + " is not possible from the tween's own callbacks");
}

void Node::SetDuration(float seconds) {
    RequireSeconds(seconds, "A tween's duration");
    duration_ = seconds;
}

// Refused on a nested tween because its sequence worked FullDuration into its own length when it
// took the tween in and does not measure it again.
void Node::SetDelay(float seconds) {
    RequireSeconds(seconds, "A tween's delay");
    RequireOwnTimeline("SetDelay");
    delay_ = seconds;
}

void Node::SetLoops(int loops) {
    if (loops < 1 && loops != -1)
        throw std::invalid_argument("Loops must be -1 (endless) or at least 1");
    RequireOwnTimeline("SetLoops");
    loops_ = loops;
}

void Node::SetPlaying(bool playing) {
    if (killed_)
        return;
    RequireOwnTimeline(playing ? "Play" : "Pause");
    playing_ = playing;
}

float Node::Elapsed(bool includeLoops) const {
    return includeLoops ? static_cast<float>(completedLoops_) * duration_ + position_ : position_;
}

float Node::Duration(bool includeLoops) const {
    if (!includeLoops)
        return duration_;
    if (loops_ < 0)
        return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Node::FullDuration() const {
    return delay_ + Duration(true);
}

// Leaves elapsedDelay_, startupDone_ and started_ alone, so by itself it does not bring back the
// delay, and a new pass neither captures start values again nor runs on-start a second time.
void Node::ResetPlayhead() {
    position_ = 0.0f;
    completedLoops_ = 0;
    complete_ = false;
    freshCycle_ = true;
}

void Node::Advance(float dt) {
    if (killed_ || !playing_ || complete_)
        return;
    everAdvanced_ = true;
    if (elapsedDelay_ < delay_) {
        // With a delay of 1, 0.9 already waited and a frame of 0.3, the sum is 1.2 and 0.2 goes on
        // to the tween.
        elapsedDelay_ += dt;
        if (elapsedDelay_ < delay_)
            return;
        // What the frame had left after the delay goes to the tween itself.
        dt = elapsedDelay_ - delay_;
        elapsedDelay_ = delay_;
    }
    std::int64_t loopsTarget = 0;
    float positionTarget = 0.0f;
    if (duration_ <= 0.0f) {
        // An endless zero-length tween plays one loop per frame, never all of them at once.
        loopsTarget = loops_ < 0 ? completedLoops_ + 1 : loops_;
    } else {
        std::int64_t crossed = 0;
        // At position 0.9 of a 1 second loop, a frame of 0.3 gives one crossed loop and position
        // 0.2. If that was the last loop, the surplus is discarded and the target is the end.
        SplitCycles(position_ + dt, duration_, crossed, positionTarget);
        loopsTarget = completedLoops_ + crossed;
        if (loops_ >= 0 && loopsTarget >= loops_) {
            loopsTarget = loops_;
            positionTarget = 0.0f;
        }
    }
    MoveTo(loopsTarget, positionTarget, Mode::Update, true);
    // complete_ is read after the callbacks: ChangeEndValue called from on-update or on-complete
    // resets the playhead, and the tween then plays on instead of being killed.
    if (complete_ && autoKill_ && !killed_)
        KillNow();
}

// The parent gives absolute time, so the target is worked out afresh on each call: with delay 0.5,
// duration 1 and 2 loops, local 2 gives time 1.5, hence loop 1 and position 0.5. Neither playing_
// nor autoKill_ is consulted; a completed child stays alive, so that a looping sequence can rewind
// it and play it again.
void Node::GotoLocal(float local, Mode mode) {
    if (killed_ || complete_ || local < delay_)
        return;
    const float time = local - delay_;
    std::int64_t loopsTarget = loops_;
    float positionTarget = 0.0f;
    if (duration_ > 0.0f && time < duration_ * static_cast<float>(loops_)) {
        SplitCycles(time, duration_, loopsTarget, positionTarget);
        loopsTarget = std::min<std::int64_t>(loopsTarget, loops_);
    }
    // A nested tween only moves forward, whatever rounding the parent's time carries.
    if (loopsTarget < completedLoops_ || (loopsTarget == completedLoops_ && positionTarget < position_)) {
        loopsTarget = completedLoops_;
        positionTarget = position_;
    }
    if (loopsTarget >= loops_) {
        loopsTarget = loops_;
        positionTarget = 0.0f;
    }
    MoveTo(loopsTarget, positionTarget, mode, mode == Mode::Update);
}

// Walks one cycle at a time. With 1 second loops, going from 0.9 in loop 0 to 0.2 in loop 2
// renders 0.9 to 1, rewinds, renders 0 to 1, rewinds, then renders 0 to 0.2. ownCallbacks is
// separate from the mode: CompleteNow passes true even with Silent, so on-update and on-complete
// still run while on-start is skipped.
void Node::MoveTo(std::int64_t loopsTarget, float positionTarget, Mode mode, bool ownCallbacks) {
    BusyScope busy(busy_);
    // On-start comes before the start values are read, so that what it sets is where the tween starts from.
    if (ownCallbacks && mode == Mode::Update && !started_) {
        started_ = true;
        Invoke(onStart_);
        if (killed_)
            return;
    }
    if (!startupDone_) {
        startupDone_ = true;
        Startup();
        if (killed_)
            return;
    }
    while (completedLoops_ < loopsTarget) {
        RenderCycle(position_, duration_, freshCycle_, mode);
        freshCycle_ = false;
        position_ = duration_;
        if (killed_)
            return;
        ++completedLoops_;
        // Leaves the loop before the rewind, so the content stays at its end values after the last
        // cycle.
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            complete_ = true;
            break;
        }
        RewindContent();
        position_ = 0.0f;
        freshCycle_ = true;
        if (killed_)
            return;
    }
    if (!complete_) {
        RenderCycle(position_, positionTarget, freshCycle_, mode);
        freshCycle_ = false;
        position_ = positionTarget;
        if (killed_)
            return;
    }
    if (!ownCallbacks)
        return;
    Invoke(onUpdate_);
    if (killed_)
        return;
    if (complete_)
        Invoke(onComplete_);
}

void Node::Rewind() {
    if (killed_)
        return;
    if (startupDone_)
        RewindContent();
    ResetPlayhead();
}

void Node::Restart(bool includeDelay) {
    if (killed_)
        return;
    RequireOwnTimeline("Restart");
    RequireIdle("Restart");
    {
        // Setters run during the rewind; the busy flag makes a Restart or Complete called from one
        // of them raise.
        BusyScope busy(busy_);
        Rewind();
    }
    if (killed_)
        return;
    if (includeDelay)
        elapsedDelay_ = 0.0f;
    playing_ = true;
}

// Needs a finite loop count, since MoveTo takes loops_ as its target; both callers rule out
// endless tweens first.
void Node::CompleteNow(bool withCallbacks) {
    elapsedDelay_ = delay_;
    everAdvanced_ = true;
    MoveTo(loops_, 0.0f, withCallbacks ? Mode::Update : Mode::Silent, true);
}

void Node::Complete(bool withCallbacks) {
    if (killed_ || complete_)
        return;
    RequireOwnTimeline("Complete");
    RequireIdle("Complete");
    if (loops_ < 0)
        return;
    CompleteNow(withCallbacks);
    if (complete_ && autoKill_ && !killed_)
        KillNow();
}

void Node::Kill(bool complete) {
    if (killed_)
        return;
    RequireOwnTimeline("Kill");
    // From inside its own callbacks a tween cannot jump to its end; it is killed where it stands.
    if (complete && !busy_ && loops_ >= 0 && !complete_) {
        CompleteNow(true);
        if (killed_)
            return;
    }
    KillNow();
}

void Node::KillNow() {
    if (killed_)
        return;
    // Set before any callback runs, so a second kill from within an on-kill returns at once and
    // on-kill is not repeated.
    killed_ = true;
    playing_ = false;
    KillContent();
    Invoke(onKill_);
}

void Node::Drop() {
    killed_ = true;
    playing_ = false;
    DropContent();
}

void Node::Release() {
    onStart_.reset();
    onUpdate_.reset();
    onComplete_.reset();
    onKill_.reset();
}

// --- Sequences -----------------------------------------------------------------------------------------------

void SequenceNode::RequireEditable() const {
    if (killed_)
        throw std::logic_error("The sequence was killed");
    if (HasStarted())
        throw std::logic_error("A sequence cannot change once it has started");
    if (IsNested())
        throw std::logic_error("A sequence cannot change once it is nested in another sequence");
}

void SequenceNode::Insert(Item item) {
    // A new item goes after those with the same time: adding 1 to items at 0, 1 and 2 puts it
    // third, just before 2.
    const auto at = std::upper_bound(items_.begin(), items_.end(), item.time,
                                     [](float time, const Item& other) { return time < other.time; });
    items_.insert(at, std::move(item));
}

// The checks come before SetParent, so a refused child is left unchanged. Indirect cycles cannot
// form either: an inner sequence is nested, and RequireEditable turns it down.
void SequenceNode::Add(float time, const std::shared_ptr<Node>& child) {
    RequireEditable();
    RequireSeconds(time, "A time in a sequence");
    if (!child)
        throw std::invalid_argument("A sequence cannot take an empty tween handle");
    if (child.get() == this)
        throw std::invalid_argument("A sequence cannot contain itself");
    if (!child->IsActive())
        throw std::logic_error("A killed tween cannot be added to a sequence");
    if (child->IsNested())
        throw std::logic_error("The tween is already in a sequence");
    if (child->HasStarted())
        throw std::logic_error("A tween that has started cannot be added to a sequence");
    if (child->Loops() < 0)
        throw std::invalid_argument("An endless tween cannot be added to a sequence");
    // From here the manager skips the child in Update and removes it from its list in Compact; the
    // item keeps it alive.
    child->SetParent(this);
    Insert(Item{time, child, nullptr});
    lastInsertTime_ = time;
    duration_ = std::max(duration_, time + child->FullDuration());
}

void SequenceNode::AddCallback(float time, std::function<void()> callback) {
    RequireEditable();
    RequireSeconds(time, "A time in a sequence");
    if (!callback)
        throw std::invalid_argument("A sequence callback cannot be empty");
    Insert(Item{time, nullptr, Wrap(std::move(callback))});
    duration_ = std::max(duration_, time);
}

void SequenceNode::AppendInterval(float seconds) {
    RequireEditable();
    RequireSeconds(seconds, "An interval");
    duration_ += seconds;
}

// An equal shift for every item keeps items_ sorted, and moving lastInsertTime_ along keeps Join
// lined up with the last tween.
void SequenceNode::PrependInterval(float seconds) {
    RequireEditable();
    RequireSeconds(seconds, "An interval");
    for (auto& item : items_)
        item.time += seconds;
    lastInsertTime_ += seconds;
    duration_ += seconds;
}

void SequenceNode::RenderCycle(float from, float to, bool fresh, Mode mode) {
    // Items are brought to the frame's time in order of their start, so that a tween that follows another on
    // the same value starts from where the first one ended.
    for (const auto& item : items_) {
        if (killed_)
            return;
        // A child gets its local time even past its end; GotoLocal ignores one already complete or
        // killed. A callback runs when its time lies in (from, to], or [from, to] on a fresh
        // cycle: at 0.3 it runs in the step from 0 to 0.3, not again from 0.3 to 0.6.
        if (item.child) {
            if (to >= item.time)
                item.child->GotoLocal(to - item.time, mode);
        } else if (mode == Mode::Update && item.time <= to && (fresh ? item.time >= from : item.time > from)) {
            Invoke(item.callback);
        }
    }
}

void SequenceNode::RewindContent() {
    // Backwards, so that where several tweens drive one value, the earliest one's start wins.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->child)
            it->child->Rewind();
        if (killed_)
            return;
    }
}

void SequenceNode::KillContent() {
    for (const auto& item : items_) {
        if (item.child)
            item.child->KillNow();
    }
}

void SequenceNode::DropContent() {
    for (const auto& item : items_) {
        if (item.child)
            item.child->Drop();
    }
}

// Goes down through the children because Compact and DropAll pass over nested nodes.
void SequenceNode::Release() {
    Node::Release();
    for (const auto& item : items_) {
        if (item.child)
            item.child->Release();
    }
    items_.clear();
}

void Register(const std::shared_ptr<Node>& node) {
    Tweens::Instance().Add(node);
}

Sequence Access::MakeSequence() {
    auto node = std::make_shared<SequenceNode>();
    Register(node);
    return Sequence(std::move(node));
}

}  // namespace detail

// --- Handles -------------------------------------------------------------------------------------------------

detail::SequenceNode& Sequence::Core() const {
    // The cast holds because a Sequence is built around a SequenceNode or is empty, and the base
    // Core raises when empty.
    return static_cast<detail::SequenceNode&>(TweenControls<Sequence>::Core());
}

Sequence& Sequence::Append(const Tween& tween) {
    auto& sequence = Core();
    sequence.Add(sequence.End(), detail::Access::NodeOf(tween));
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto& sequence = Core();
    sequence.Add(sequence.LastInsertTime(), detail::Access::NodeOf(tween));
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    Core().Add(time, detail::Access::NodeOf(tween));
    return *this;
}

// At the end time the callback sorts after the tweens added so far, so their values are already at
// the frame's time when it runs.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto& sequence = Core();
    sequence.AddCallback(sequence.End(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    Core().AddCallback(time, std::move(callback));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Core().AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    Core().PrependInterval(seconds);
    return *this;
}

Sequence MakeSequence() {
    return detail::Access::MakeSequence();
}

// --- The manager ---------------------------------------------------------------------------------------------

// Lives inside the frame loop's update callback: its end is the loop's end.
struct Tweens::Attachment {
    Tweens* owner = nullptr;

    ~Attachment() {
        // owner is null when the manager went first, and attachment_ differs when this is not its
        // current token; neither case leaves anything to drop.
        if (owner == nullptr || owner->attachment_ != this)
            return;
        owner->attachment_ = nullptr;
        // The loop is going: its callback list is being destroyed, so the handle is dropped, not disposed.
        owner->subscription_.reset();
        owner->DropAll();
    }
};

Tweens& Tweens::Instance() {
    static Tweens instance;
    return instance;
}

Tweens::~Tweens() {
    // The link is cut first: disposing the subscription may destroy the token, whose destructor
    // would otherwise reach back into this object.
    if (attachment_ != nullptr) {
        attachment_->owner = nullptr;
        attachment_ = nullptr;
    }
    if (subscription_)
        subscription_->Dispose();
    subscription_.reset();
    // Releasing breaks cycles between tweens and callbacks that hold their own handles.
    DropAll();
}

void Tweens::SetCapacity(int tweeners, int sequences) {
    if (tweeners < 0 || sequences < 0)
        throw std::invalid_argument("A tween capacity cannot be negative");
    tweenerCapacity_ = tweeners;
    sequenceCapacity_ = sequences;
    Grow();
}

// Doubling keeps reallocations rare: 51 sequences on a capacity of 50 give 100. From a capacity of
// 0, the live count is taken instead.
void Tweens::Grow() {
    if (liveTweeners_ > tweenerCapacity_)
        tweenerCapacity_ = std::max(liveTweeners_, tweenerCapacity_ * 2);
    if (liveSequences_ > sequenceCapacity_)
        sequenceCapacity_ = std::max(liveSequences_, sequenceCapacity_ * 2);
    nodes_.reserve(static_cast<std::size_t>(tweenerCapacity_) + static_cast<std::size_t>(sequenceCapacity_));
}

void Tweens::Attach() {
    if (attachment_ != nullptr)
        return;
    auto& loop = engine::FrameLoop::Current();
    // The callback shares ownership of the token while attachment_ merely points at it, so the
    // token dies with the callback and its destructor can tell the manager.
    auto token = std::make_shared<Attachment>();
    token->owner = this;
    attachment_ = token.get();
    subscription_ = loop.OnPhase(engine::FrameLoop::Phase::Update, [token, &loop] {
        if (token->owner != nullptr)
            token->owner->Update(loop.UnscaledDeltaTime());
    });
}

void Tweens::Add(const std::shared_ptr<detail::Node>& node) {
    Attach();
    nodes_.push_back(node);
    if (node->IsSequence()) {
        ++liveSequences_;
    } else {
        ++liveTweeners_;
    }
    Grow();
}

void Tweens::Update(float dt) {
    // By index over the tweens that existed when the frame began: new ones wait for the next frame.
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a callback may add tweens and make nodes_ reallocate, and the
        // node has to outlive its own step.
        const std::shared_ptr<detail::Node> node = nodes_[i];
        if (!node->IsNested())
            node->Advance(dt);
    }
    Compact();
}

// Packs the kept nodes towards the front in their old order, so the order of advancing stays that
// of creation. Counts restart from zero because Add also counted nodes that were nested or killed
// since.
void Tweens::Compact() {
    liveTweeners_ = 0;
    liveSequences_ = 0;
    auto kept = nodes_.begin();
    for (auto& node : nodes_) {
        // A nested tween now belongs to its sequence.
        if (node->IsNested())
            continue;
        if (!node->IsActive()) {
            node->Release();
            continue;
        }
        if (node->IsSequence()) {
            ++liveSequences_;
        } else {
            ++liveTweeners_;
        }
        *kept++ = std::move(node);
    }
    nodes_.erase(kept, nodes_.end());
}

void Tweens::DropAll() {
    // Empties the list first, so a destructor run by Release that calls the manager finds no
    // half-dropped nodes there.
    const auto nodes = std::exchange(nodes_, {});
    for (const auto& node : nodes) {
        if (node->IsNested())
            continue;
        node->Drop();
        node->Release();
    }
    liveTweeners_ = 0;
    liveSequences_ = 0;
}

int Tweens::Kill(const void* target, bool complete) {
    // A tween without a target holds null, so a null argument would match those tweens.
    if (target == nullptr)
        return 0;
    int killed = 0;
    const auto nodes = nodes_;  // callbacks may add or kill tweens meanwhile
    for (const auto& node : nodes) {
        // Tested at each visit, since callbacks of a tween killed earlier in this loop may have
        // killed this one.
        if (node->IsNested() || !node->IsActive() || node->Target() != target)
            continue;
        node->Kill(complete);
        ++killed;
    }
    return killed;
}

int Tweens::KillAll(bool complete) {
    int killed = 0;
    const auto nodes = nodes_;
    for (const auto& node : nodes) {
        if (node->IsNested() || !node->IsActive())
            continue;
        node->Kill(complete);
        ++killed;
    }
    return killed;
}

// A tween still waiting out its delay counts as playing; a paused one does not.
bool Tweens::IsTweening(const void* target) const {
    if (target == nullptr)
        return false;
    return std::any_of(nodes_.begin(), nodes_.end(), [&](const auto& node) {
        return !node->IsNested() && node->IsPlaying() && node->Target() == target;
    });
}

// nodes_ may hold killed and nested nodes until the next Compact, so both are filtered out here.
int Tweens::ActiveCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(),
                                          [](const auto& node) { return !node->IsNested() && node->IsActive(); }));
}

int Tweens::PlayingCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(),
                                          [](const auto& node) { return !node->IsNested() && node->IsPlaying(); }));
}

}  // namespace tween
