#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class Animator;

// The standard CRC-32 (the checksum of PNG and gzip) of a name, read as a signed 32-bit number. Animator
// parameters and states are addressed by it; being constexpr, callers keep their ids as constants.
constexpr std::int32_t Crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return static_cast<std::int32_t>(~crc);
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    std::int32_t id = 0;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// What a state callback is told about the state it runs for.
struct AnimatorStateInfo {
    std::string name;
    std::int32_t nameHash = 0;
    int layerIndex = 0;
    // Seconds in the state, and frames (evaluations) spent in it.
    float time = 0.0f;
    int frames = 0;
    // Time in the state over its length (1 at its end); frames over the frame count for a state counted in frames.
    float normalizedTime = 0.0f;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Logic attached to a state of a controller. Each animator works on its own copies of the behaviours its
// controller holds, so a behaviour may cache what belongs to its animator. The callbacks default to nothing.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);

protected:
    StateMachineBehaviour() = default;
    StateMachineBehaviour(const StateMachineBehaviour&) = default;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// One condition of a transition: a trigger or bool that is set (If) or clear (IfNot), or a float or int
// compared with the threshold.
struct AnimatorCondition {
    std::int32_t parameterId = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    // Taken only once the state has reached its end (with its conditions, if it has any).
    bool hasExitTime = false;
};

// A state of a layer: a length in seconds or in frames, transitions in priority order, and behaviours.
class AnimatorState {
public:
    explicit AnimatorState(std::string name);

    const std::string& Name() const { return name_; }
    std::int32_t NameHash() const { return nameHash_; }

    // The state lasts this long (the default: 0 s, so it ends at once).
    AnimatorState& Seconds(float seconds);
    // The state lasts this many evaluations (frames).
    AnimatorState& Frames(int frames);
    float LengthSeconds() const { return seconds_; }
    std::optional<int> LengthFrames() const { return frames_; }

    // Leaves for `destination` at the first evaluation that finds the trigger set, and consumes the trigger.
    AnimatorState& OnTrigger(std::string_view trigger, std::string destination);
    // Leaves for `destination` once the state has reached its end.
    AnimatorState& ThenTo(std::string destination);
    AnimatorState& AddTransition(AnimatorTransition transition);
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }

    // Attaches a behaviour; the returned prototype can be configured (each animator copies it).
    template <class T, class... TArgs>
    std::shared_ptr<T> AddBehaviour(TArgs&&... args);

    struct BehaviourSlot {
        std::shared_ptr<StateMachineBehaviour> prototype;
        std::shared_ptr<StateMachineBehaviour> (*copy)(const StateMachineBehaviour& prototype);
    };
    const std::vector<BehaviourSlot>& Behaviours() const { return behaviours_; }

private:
    std::string name_;
    std::int32_t nameHash_;
    float seconds_ = 0.0f;
    std::optional<int> frames_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<BehaviourSlot> behaviours_;
};

class AnimatorControllerLayer {
public:
    explicit AnimatorControllerLayer(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // The first state added is the default state unless another is chosen.
    AnimatorState& AddState(std::string name);
    // std::out_of_range when the layer has no such state.
    AnimatorState& State(std::string_view name);
    const AnimatorState* FindState(std::string_view name) const;
    AnimatorControllerLayer& SetDefaultState(std::string_view name);
    const AnimatorState* DefaultState() const;
    // Transitions checked from every state, before the state's own.
    AnimatorControllerLayer& AddAnyStateTransition(AnimatorTransition transition);
    AnimatorControllerLayer& AnyStateOnTrigger(std::string_view trigger, std::string destination);
    const std::vector<AnimatorTransition>& AnyStateTransitions() const { return anyState_; }
    const std::vector<std::unique_ptr<AnimatorState>>& States() const { return states_; }

private:
    std::string name_;
    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<AnimatorTransition> anyState_;
    std::size_t defaultState_ = 0;
};

// A state-machine asset: parameters and layers. One asset may serve many animators; each keeps its own
// parameter values, states and behaviour copies. Change an asset before handing it to animators.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}
    static std::shared_ptr<AnimatorController> Create(std::string name) {
        return std::make_shared<AnimatorController>(std::move(name));
    }
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& Name() const { return name_; }

    // Parameters; std::invalid_argument for a name that is already taken.
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const AnimatorParameter* FindParameter(std::int32_t id) const;

    AnimatorControllerLayer& AddLayer(std::string name);
    // std::out_of_range past the last layer or for an unknown name.
    AnimatorControllerLayer& Layer(std::size_t index);
    AnimatorControllerLayer& Layer(std::string_view name);
    const std::vector<std::unique_ptr<AnimatorControllerLayer>>& Layers() const { return layers_; }

private:
    AnimatorController& AddParameter(AnimatorParameter parameter);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<std::unique_ptr<AnimatorControllerLayer>> layers_;
};

// Runs a controller's state machines on its object. It evaluates once per frame in the late-update phase,
// after the frame's updates, so that what they set is seen in the same frame. One evaluation:
//   1. every layer, in layer order, picks its move from the parameters as they stand: a requested Play first,
//      then the first transition whose conditions hold (any-state transitions before the state's own; ones with
//      exit time only once the state has reached its end); the triggers of a transition taken are consumed;
//      a layer without a state enters its default state;
//   2. every layer that moves, in layer order: exit callbacks of the state it leaves, then enter callbacks of
//      the state it enters; the state starts at time 0;
//   3. every layer's state advances by the frame time and one frame;
//   4. update callbacks of every layer, then move callbacks of every layer, then IK callbacks of every layer.
// A layer moves at most once per evaluation. Behaviours of a state are called in the order they were added.
// What a callback sets (triggers included) is seen at the next evaluation. A disabled animator, or one whose
// object is inactive, evaluates nothing and raises nothing; a callback that switches it off ends the
// evaluation. An exception escaping a callback is logged as an error and the evaluation goes on.
//
// Disabling the animator (or deactivating its object) resets it: the layers leave their states without
// callbacks and the parameters return to the controller's defaults; it starts again from the default states.
// Setting another controller does the same with the new asset; swapping it (SwapController) does not.
class Animator final : public Behaviour {
public:
    Animator() = default;
    // A copy plays the same controller from its start, with the original's parameter values.
    Animator(const Animator& other);

    static constexpr std::int32_t StringToHash(std::string_view name) { return Crc32(name); }

    std::shared_ptr<AnimatorController> Controller() const { return controller_; }
    void SetController(std::shared_ptr<AnimatorController> controller);
    // Replaces the asset where the animator stands, so that a swap between a trigger's setting and its taking,
    // or just before it, changes only how the rest plays: each layer of the new asset whose name the old one had
    // stays in the state of the same name, with its time and frames and a Play request for a state of the same
    // name, without exit or enter callbacks; the parameters of the same id and kind keep their values (pending
    // triggers included); the others start from the new asset's defaults. A layer whose state the new asset
    // lacks enters the new default state at the next evaluation.
    void SwapController(std::shared_ptr<AnimatorController> controller);

    // Parameters by id or by name. An unknown id, a kind that does not fit or a missing controller is logged
    // as a warning and changes nothing; reads then answer 0 or false. A trigger reads as a bool.
    void SetTrigger(std::int32_t id);
    void ResetTrigger(std::int32_t id);
    void SetBool(std::int32_t id, bool value);
    bool GetBool(std::int32_t id) const;
    void SetFloat(std::int32_t id, float value);
    float GetFloat(std::int32_t id) const;
    void SetInteger(std::int32_t id, int value);
    int GetInteger(std::int32_t id) const;
    void SetTrigger(std::string_view name) { SetTrigger(Crc32(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(Crc32(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(Crc32(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(Crc32(name)); }
    void SetFloat(std::string_view name, float value) { SetFloat(Crc32(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(Crc32(name)); }
    void SetInteger(std::string_view name, int value) { SetInteger(Crc32(name), value); }
    int GetInteger(std::string_view name) const { return GetInteger(Crc32(name)); }
    bool HasParameter(std::int32_t id) const;

    // Asks the layer to enter the named state at the next evaluation (again, when it is in it already).
    // std::invalid_argument for a state the layer does not have.
    void Play(std::string_view state, int layer = 0);

    // Runs one evaluation now, `dt` seconds after the previous one.
    void Evaluate(float dt);
    // Moves the layer's state to its end and evaluates at once with no time passing, so that its transition at
    // the end is taken now.
    void FinishState(int layer = 0);

    int LayerCount() const;
    // The layer's state; empty before its first evaluation.
    std::optional<AnimatorStateInfo> CurrentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const;

    // This animator's copies of the behaviours of its controller, in layer and state order.
    template <class T>
    std::vector<std::shared_ptr<T>> GetBehaviours() const;
    template <class T>
    std::shared_ptr<T> GetBehaviour() const;
    // The copies on one state of a layer.
    template <class T>
    std::vector<std::shared_ptr<T>> GetBehaviours(std::string_view state, int layer = 0) const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        const AnimatorParameter* parameter = nullptr;
        float floatValue = 0.0f;
        int intValue = 0;
        bool boolValue = false;
    };
    struct StateRuntime {
        const AnimatorState* state = nullptr;
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    };
    struct LayerRuntime {
        const AnimatorControllerLayer* layer = nullptr;
        std::vector<StateRuntime> states;
        int current = -1;
        float time = 0.0f;
        int frames = 0;
        int requested = -1;
    };
    enum class Callback { Enter, Update, Exit, Move, IK };

    void Bind();
    void ResetRuntime();
    ParameterValue* Find(std::int32_t id, const char* operation);
    const ParameterValue* Find(std::int32_t id, const char* operation) const;
    bool Holds(const AnimatorCondition& condition) const;
    int PickMove(LayerRuntime& layer);
    bool Complete(const LayerRuntime& layer) const;
    AnimatorStateInfo Info(int layerIndex) const;
    // False when the evaluation must end (the animator was switched off or rebound).
    bool Raise(int layerIndex, Callback callback, std::uint64_t generation);
    bool Running(std::uint64_t generation) const;

    std::shared_ptr<AnimatorController> controller_;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerRuntime> layers_;
    std::uint64_t generation_ = 0;
};

// --- Templates -----------------------------------------------------------------------------------------------

template <class T, class... TArgs>
std::shared_ptr<T> AnimatorState::AddBehaviour(TArgs&&... args) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "a state behaviour derives from StateMachineBehaviour");
    static_assert(std::is_copy_constructible_v<T>, "each animator copies the behaviours of its controller");
    auto prototype = std::make_shared<T>(std::forward<TArgs>(args)...);
    behaviours_.push_back(
        {prototype, [](const StateMachineBehaviour& original) -> std::shared_ptr<StateMachineBehaviour> {
             return std::make_shared<T>(static_cast<const T&>(original));
         }});
    return prototype;
}

template <class T>
std::vector<std::shared_ptr<T>> Animator::GetBehaviours() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& layer : layers_)
        for (const auto& state : layer.states)
            for (const auto& behaviour : state.behaviours)
                if (auto typed = std::dynamic_pointer_cast<T>(behaviour))
                    found.push_back(std::move(typed));
    return found;
}

template <class T>
std::shared_ptr<T> Animator::GetBehaviour() const {
    auto all = GetBehaviours<T>();
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<std::shared_ptr<T>> Animator::GetBehaviours(std::string_view state, int layer) const {
    std::vector<std::shared_ptr<T>> found;
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return found;
    for (const auto& runtime : layers_[static_cast<std::size_t>(layer)].states) {
        if (runtime.state->Name() != state)
            continue;
        for (const auto& behaviour : runtime.behaviours)
            if (auto typed = std::dynamic_pointer_cast<T>(behaviour))
                found.push_back(std::move(typed));
    }
    return found;
}

}  // namespace engine
