/*
 * Builds state-machine assets and plays them on scene objects. An animator binds to a shared
 * controller by creating its own parameter values, layer positions and behaviour copies, which
 * point back into the asset, so the controller must stay alive as long as they do. An evaluation
 * first chooses the moves of all layers, then raises exit and enter callbacks, advances the clocks
 * and raises the per-frame callbacks. Because a callback may rebind, reset or disable the
 * animator, binding and resetting both raise a generation counter that tells a running evaluation
 * to stop.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine {

// --- StateMachineBehaviour -----------------------------------------------------------------------------------

void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateMove(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateIK(Animator&, const AnimatorStateInfo&, int) {}

// --- AnimatorState -------------------------------------------------------------------------------------------

AnimatorState::AnimatorState(std::string name) : name_(std::move(name)), nameHash_(Crc32(name_)) {}

// A state is measured either in seconds or in frames, so setting one length drops the other.
// Complete and Info ask for the frame count first; a count left behind would hide the seconds.
AnimatorState& AnimatorState::Seconds(float seconds) {
    seconds_ = seconds;
    frames_.reset();
    return *this;
}

// With Frames(3), the evaluation that enters the state counts 1, the next two count 2 and 3, and a
// transition with exit time can be taken in the fourth, because moves are picked before the clocks
// advance.
AnimatorState& AnimatorState::Frames(int frames) {
    frames_ = frames;
    seconds_ = 0.0f;
    return *this;
}

// The destination is kept as a name and looked up only when the transition is about to be taken,
// so it may name a state that is added to the layer later.
AnimatorState& AnimatorState::OnTrigger(std::string_view trigger, std::string destination) {
    return AddTransition({std::move(destination), {{Crc32(trigger), AnimatorConditionMode::If, 0.0f}}, false});
}

// An empty condition list counts as holding, so reaching the end of the state is the only
// requirement.
AnimatorState& AnimatorState::ThenTo(std::string destination) {
    return AddTransition({std::move(destination), {}, true});
}

AnimatorState& AnimatorState::AddTransition(AnimatorTransition transition) {
    if (!transition.hasExitTime && transition.conditions.empty())
        throw std::invalid_argument("A transition of state '" + name_ +
                                    "' needs a condition or an exit time, or it would be taken at every frame");
    // The order of insertion is the priority: PickMove goes through the list from the front and
    // takes the first transition it can.
    transitions_.push_back(std::move(transition));
    return *this;
}

// --- AnimatorControllerLayer ---------------------------------------------------------------------------------

AnimatorState& AnimatorControllerLayer::AddState(std::string name) {
    // Names must be unique within a layer because transitions, Play and SwapController look states
    // up by name and stop at the first match.
    if (FindState(name) != nullptr)
        throw std::invalid_argument("The layer '" + name_ + "' already has a state '" + name + "'");
    // States are held by pointer, so the references returned here and the raw pointers kept by
    // bound animators survive a growing vector.
    states_.push_back(std::make_unique<AnimatorState>(std::move(name)));
    return *states_.back();
}

AnimatorState& AnimatorControllerLayer::State(std::string_view name) {
    for (auto& state : states_)
        if (state->Name() == name)
            return *state;
    throw std::out_of_range("The layer '" + name_ + "' has no state '" + std::string(name) + "'");
}

const AnimatorState* AnimatorControllerLayer::FindState(std::string_view name) const {
    for (const auto& state : states_)
        if (state->Name() == name)
            return state.get();
    return nullptr;
}

AnimatorControllerLayer& AnimatorControllerLayer::SetDefaultState(std::string_view name) {
    // The default is stored as an index. States are only ever appended, so the index keeps meaning
    // the same state. An unknown name throws and leaves the previous default in place.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->Name() == name) {
            defaultState_ = i;
            return *this;
        }
    }
    throw std::out_of_range("The layer '" + name_ + "' has no state '" + std::string(name) + "'");
}

const AnimatorState* AnimatorControllerLayer::DefaultState() const {
    // The index starts at 0, which is out of range for an empty layer. PickMove takes null to mean
    // that there is nothing to enter.
    return states_.empty() ? nullptr : states_[defaultState_].get();
}

AnimatorControllerLayer& AnimatorControllerLayer::AddAnyStateTransition(AnimatorTransition transition) {
    // Exit time alone is not enough here, unlike in AddTransition: such a transition would be
    // taken from whichever state had just ended, ahead of that state's own transitions.
    if (transition.conditions.empty())
        throw std::invalid_argument("An any-state transition of layer '" + name_ + "' needs a condition");
    anyState_.push_back(std::move(transition));
    return *this;
}

AnimatorControllerLayer& AnimatorControllerLayer::AnyStateOnTrigger(std::string_view trigger, std::string destination) {
    return AddAnyStateTransition({std::move(destination), {{Crc32(trigger), AnimatorConditionMode::If, 0.0f}}, false});
}

// --- AnimatorController --------------------------------------------------------------------------------------

AnimatorController& AnimatorController::AddParameter(AnimatorParameter parameter) {
    // The id is derived here from the name; the 0 that the Add methods pass is only a placeholder.
    parameter.id = Crc32(parameter.name);
    // The comparison is by id rather than by name, since conditions and animators address
    // parameters by id alone. Two different names with the same checksum could not be told apart,
    // so the second is refused too.
    if (FindParameter(parameter.id) != nullptr)
        throw std::invalid_argument("The controller '" + name_ + "' already has a parameter '" + parameter.name +
                                    "' (or one with the same id)");
    parameters_.push_back(std::move(parameter));
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), 0, AnimatorParameterType::Trigger, 0.0f, 0, false});
}
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameterType::Bool, 0.0f, 0, defaultValue});
}
AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameterType::Float, defaultValue, 0, false});
}
AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameterType::Int, 0.0f, defaultValue, false});
}

const AnimatorParameter* AnimatorController::FindParameter(std::int32_t id) const {
    for (const auto& parameter : parameters_)
        if (parameter.id == id)
            return &parameter;
    return nullptr;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
    // Held by pointer for the same reason as the states: a LayerRuntime keeps the raw address of
    // its layer.
    layers_.push_back(std::make_unique<AnimatorControllerLayer>(std::move(name)));
    return *layers_.back();
}

AnimatorControllerLayer& AnimatorController::Layer(std::size_t index) {
    if (index >= layers_.size())
        throw std::out_of_range("The controller '" + name_ + "' has no layer " + std::to_string(index));
    return *layers_[index];
}

AnimatorControllerLayer& AnimatorController::Layer(std::string_view name) {
    for (auto& layer : layers_)
        if (layer->Name() == name)
            return *layer;
    throw std::out_of_range("The controller '" + name_ + "' has no layer '" + std::string(name) + "'");
}

// --- Animator ------------------------------------------------------------------------------------------------

Animator::Animator(const Animator& other) : Behaviour(other), controller_(other.controller_) {
    // Binding gives the copy its own behaviours, made from the controller's prototypes and not
    // from the original animator's instances, and leaves its layers without a state.
    Bind();
    // Both lists follow the parameter order of the same controller, so equal indices mean the same
    // parameter. The parameter pointer copied along with the values stays valid because both
    // animators share ownership of the asset.
    for (std::size_t i = 0; i < parameters_.size() && i < other.parameters_.size(); ++i)
        parameters_[i] = other.parameters_[i];
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // The old asset may be freed here while the runtime still points into it, so Bind must follow
    // at once and must not read the old entries.
    controller_ = std::move(controller);
    Bind();
}

void Animator::SwapController(std::shared_ptr<AnimatorController> controller) {
    struct KeptLayer {
        std::string name;
        std::string state;
        std::string requested;
        float time = 0.0f;
        int frames = 0;
    };
    const std::vector<ParameterValue> keptParameters = parameters_;
    std::vector<KeptLayer> keptLayers;
    // Positions are kept by name because indices may differ between the assets: a state at index 2
    // in the old layer may be at index 0 in the new one.
    for (const auto& layer : layers_) {
        KeptLayer kept{layer.layer->Name(), {}, {}, layer.time, layer.frames};
        if (layer.current >= 0)
            kept.state = layer.states[static_cast<std::size_t>(layer.current)].state->Name();
        if (layer.requested >= 0)
            kept.requested = layer.states[static_cast<std::size_t>(layer.requested)].state->Name();
        keptLayers.push_back(std::move(kept));
    }

    // The kept values point into the old asset: it lives until they are read.
    const std::shared_ptr<AnimatorController> previous = controller_;
    controller_ = std::move(controller);
    Bind();

    for (auto& value : parameters_) {
        for (const auto& kept : keptParameters) {
            // The kind must match as well as the id. A parameter that was a float and is now an
            // int keeps the new default, since its old number sits in a field the new kind does
            // not read.
            if (kept.parameter->id == value.parameter->id && kept.parameter->type == value.parameter->type) {
                value.floatValue = kept.floatValue;
                value.intValue = kept.intValue;
                value.boolValue = kept.boolValue;
            }
        }
    }
    // An empty name stands for no state or no request and gives -1, as does a name the new layer
    // lacks.
    const auto indexOf = [](const LayerRuntime& layer, const std::string& name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (!name.empty() && layer.states[i].state->Name() == name)
                return static_cast<int>(i);
        return -1;
    };
    for (auto& layer : layers_) {
        for (const auto& kept : keptLayers) {
            if (kept.name != layer.layer->Name())
                continue;
            // With current at -1, the next evaluation enters the default state, unless a Play
            // request was carried over, which goes first.
            layer.current = indexOf(layer, kept.state);
            layer.requested = indexOf(layer, kept.requested);
            // The clocks belong to the state, so they are carried over only with it; otherwise the
            // zeros set by Bind remain.
            if (layer.current >= 0) {
                layer.time = kept.time;
                layer.frames = kept.frames;
            }
            // Where several old layers share the name, the first one is used.
            break;
        }
    }
}

void Animator::Bind() {
    // Raised before anything is replaced, and also when there is no controller, so an evaluation
    // that is under way never goes on with runtime entries that are gone.
    ++generation_;
    parameters_.clear();
    layers_.clear();
    if (!controller_)
        return;
    // The values hold addresses of elements in the asset's parameter vector. Adding a parameter to
    // a bound asset could move those elements, so the set must be complete before binding.
    for (const auto& parameter : controller_->Parameters())
        parameters_.push_back({&parameter, parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
    for (const auto& layer : controller_->Layers()) {
        LayerRuntime runtime;
        runtime.layer = layer.get();
        for (const auto& state : layer->States()) {
            StateRuntime stateRuntime{state.get(), {}};
            // The slot's copy function knows the concrete type of the prototype, so the whole
            // derived object is copied even though only a base reference is at hand.
            for (const auto& slot : state->Behaviours())
                stateRuntime.behaviours.push_back(slot.copy(*slot.prototype));
            runtime.states.push_back(std::move(stateRuntime));
        }
        layers_.push_back(std::move(runtime));
    }
}

// Unlike Bind, this keeps the behaviour copies, so whatever they have cached outlives a disable.
// The new generation ends a running evaluation even if a callback switches the animator off and on
// again before returning.
void Animator::ResetRuntime() {
    ++generation_;
    for (auto& value : parameters_) {
        value.floatValue = value.parameter->defaultFloat;
        value.intValue = value.parameter->defaultInt;
        value.boolValue = value.parameter->defaultBool;
    }
    for (auto& layer : layers_) {
        layer.current = -1;
        layer.time = 0.0f;
        layer.frames = 0;
        layer.requested = -1;
    }
}

void Animator::OnDisable() {
    ResetRuntime();
}

void Animator::LateUpdate() {
    Evaluate(FrameLoop::Current().DeltaTime());
}

Animator::ParameterValue* Animator::Find(std::int32_t id, const char* operation) {
    // The cast only removes the const that this overload added itself to share the lookup.
    return const_cast<ParameterValue*>(static_cast<const Animator&>(*this).Find(id, operation));
}

const Animator::ParameterValue* Animator::Find(std::int32_t id, const char* operation) const {
    // This check also protects the warning below, which reads the controller's name.
    if (!controller_) {
        Log::Warning(fmt::format("Animator.{}: the animator has no controller", operation));
        return nullptr;
    }
    for (const auto& value : parameters_)
        if (value.parameter->id == id)
            return &value;
    Log::Warning(fmt::format("Animator.{}: the controller '{}' has no parameter with id {}", operation,
                             controller_->Name(), id));
    return nullptr;
}

namespace {

const char* KindName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

// A parameter of another kind than the operation expects is logged and left alone.
bool Fits(const AnimatorParameter& parameter, const char* operation, AnimatorParameterType a, AnimatorParameterType b) {
    // Callers that accept a single kind pass it twice.
    if (parameter.type == a || parameter.type == b)
        return true;
    Log::Warning(
        fmt::format("Animator.{}: the parameter '{}' is a {}", operation, parameter.name, KindName(parameter.type)));
    return false;
}

}  // namespace

// A bool is accepted too and becomes true, but a transition clears only triggers, so the bool
// stays set until something else changes it.
void Animator::SetTrigger(std::int32_t id) {
    auto* value = Find(id, "SetTrigger");
    if (value && Fits(*value->parameter, "SetTrigger", AnimatorParameterType::Trigger, AnimatorParameterType::Bool))
        value->boolValue = true;
}

void Animator::ResetTrigger(std::int32_t id) {
    auto* value = Find(id, "ResetTrigger");
    if (value && Fits(*value->parameter, "ResetTrigger", AnimatorParameterType::Trigger, AnimatorParameterType::Bool))
        value->boolValue = false;
}

void Animator::SetBool(std::int32_t id, bool flag) {
    auto* value = Find(id, "SetBool");
    if (value && Fits(*value->parameter, "SetBool", AnimatorParameterType::Bool, AnimatorParameterType::Trigger))
        value->boolValue = flag;
}

bool Animator::GetBool(std::int32_t id) const {
    const auto* value = Find(id, "GetBool");
    if (value && Fits(*value->parameter, "GetBool", AnimatorParameterType::Bool, AnimatorParameterType::Trigger))
        return value->boolValue;
    return false;
}

void Animator::SetFloat(std::int32_t id, float number) {
    auto* value = Find(id, "SetFloat");
    if (value && Fits(*value->parameter, "SetFloat", AnimatorParameterType::Float, AnimatorParameterType::Float))
        value->floatValue = number;
}

float Animator::GetFloat(std::int32_t id) const {
    const auto* value = Find(id, "GetFloat");
    if (value && Fits(*value->parameter, "GetFloat", AnimatorParameterType::Float, AnimatorParameterType::Float))
        return value->floatValue;
    return 0.0f;
}

void Animator::SetInteger(std::int32_t id, int number) {
    auto* value = Find(id, "SetInteger");
    if (value && Fits(*value->parameter, "SetInteger", AnimatorParameterType::Int, AnimatorParameterType::Int))
        value->intValue = number;
}

int Animator::GetInteger(std::int32_t id) const {
    const auto* value = Find(id, "GetInteger");
    if (value && Fits(*value->parameter, "GetInteger", AnimatorParameterType::Int, AnimatorParameterType::Int))
        return value->intValue;
    return 0;
}

bool Animator::HasParameter(std::int32_t id) const {
    // Logs nothing, unlike the getters and setters, so it suits a check for an optional parameter.
    return controller_ && controller_->FindParameter(id) != nullptr;
}

void Animator::Play(std::string_view state, int layer) {
    if (layer < 0 || layer >= LayerCount())
        throw std::invalid_argument("The animator has no layer " + std::to_string(layer));
    auto& runtime = layers_[static_cast<std::size_t>(layer)];
    for (std::size_t i = 0; i < runtime.states.size(); ++i) {
        if (runtime.states[i].state->Name() == state) {
            // Only the request is noted, so no callback runs inside Play. A second Play before the
            // next evaluation replaces the first.
            runtime.requested = static_cast<int>(i);
            return;
        }
    }
    throw std::invalid_argument("The layer '" + runtime.layer->Name() + "' has no state '" + std::string(state) + "'");
}

int Animator::LayerCount() const {
    return static_cast<int>(layers_.size());
}

// The layer must have a current state. A state of length 0 is complete at the first check, but
// that check comes in the evaluation after its entry, so its update callbacks get a turn first.
bool Animator::Complete(const LayerRuntime& layer) const {
    const AnimatorState& state = *layer.states[static_cast<std::size_t>(layer.current)].state;
    if (auto frames = state.LengthFrames())
        return layer.frames >= *frames;
    return layer.time >= state.LengthSeconds();
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    const AnimatorParameter* parameter = controller_->FindParameter(condition.parameterId);
    // A condition on an unknown parameter never holds, which blocks its transition without a log
    // entry.
    if (parameter == nullptr)
        return false;
    const ParameterValue* value = nullptr;
    for (const auto& candidate : parameters_)
        if (candidate.parameter == parameter)
            value = &candidate;
    if (value == nullptr)
        return false;
    // Bools and triggers compare as 1 or 0, so Greater with a threshold of 0.5 holds for one that
    // is set.
    const float number = parameter->type == AnimatorParameterType::Float ? value->floatValue
                         : parameter->type == AnimatorParameterType::Int ? static_cast<float>(value->intValue)
                                                                         : (value->boolValue ? 1.0f : 0.0f);
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            // If and IfNot read the bool field whatever the kind. For a float or an int it stays
            // false, because the bool setters refuse those kinds, so If never holds there and
            // IfNot does.
            return value->boolValue;
        case AnimatorConditionMode::IfNot:
            return !value->boolValue;
        case AnimatorConditionMode::Greater:
            return number > condition.threshold;
        case AnimatorConditionMode::Less:
            return number < condition.threshold;
        case AnimatorConditionMode::Equals:
            return number == condition.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != condition.threshold;
    }
    return false;
}

// Returns the index of the state to enter, or -1 to stay. It also uses up what caused the move, a
// Play request or triggers, so it must run once per layer and evaluation.
int Animator::PickMove(LayerRuntime& layer) {
    auto indexOf = [&layer](std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].state->Name() == name)
                return static_cast<int>(i);
        return -1;
    };
    // A request wins over the transitions without looking at them, so triggers that are set stay
    // pending for a later evaluation.
    if (layer.requested >= 0)
        return std::exchange(layer.requested, -1);
    if (layer.current < 0) {
        const AnimatorState* initial = layer.layer->DefaultState();
        return initial ? indexOf(initial->Name()) : -1;
    }
    // Needs a current state, so it comes after the check above.
    const bool complete = Complete(layer);
    auto taken = [&](const std::vector<AnimatorTransition>& transitions) -> int {
        for (const auto& transition : transitions) {
            if (transition.hasExitTime && !complete)
                continue;
            bool holds = true;
            for (const auto& condition : transition.conditions)
                holds = holds && Holds(condition);
            if (!holds)
                continue;
            const int destination = indexOf(transition.destination);
            // The search goes on with the next transition, and the triggers of this one are left
            // set because they are cleared only below.
            if (destination < 0) {
                Log::Warning(fmt::format("Animator: the layer '{}' has no state '{}' to go to", layer.layer->Name(),
                                         transition.destination));
                continue;
            }
            // Triggers are cleared while the layers are still choosing, so when two layers wait
            // for the same trigger, the earlier layer takes it and the later one no longer sees
            // it. Bools, floats and ints keep their values.
            for (const auto& condition : transition.conditions) {
                for (auto& value : parameters_)
                    if (value.parameter->id == condition.parameterId &&
                        value.parameter->type == AnimatorParameterType::Trigger)
                        value.boolValue = false;
            }
            return destination;
        }
        return -1;
    };
    const int any = taken(layer.layer->AnyStateTransitions());
    if (any >= 0)
        return any;
    return taken(layer.states[static_cast<std::size_t>(layer.current)].state->Transitions());
}

// The layer index must be in range and the layer must have a state; CurrentState and Raise check
// this first.
AnimatorStateInfo Animator::Info(int layerIndex) const {
    const auto& layer = layers_[static_cast<std::size_t>(layerIndex)];
    const AnimatorState& state = *layer.states[static_cast<std::size_t>(layer.current)].state;
    AnimatorStateInfo info;
    info.name = state.Name();
    info.nameHash = state.NameHash();
    info.layerIndex = layerIndex;
    info.time = layer.time;
    info.frames = layer.frames;
    // The ratio is not clamped: 0.75 s in a state of 0.5 s gives 1.5, and frame 1 of 4 gives 0.25.
    // A state without length reports 1, which also avoids a division by zero.
    if (auto frames = state.LengthFrames())
        info.normalizedTime = *frames > 0 ? static_cast<float>(layer.frames) / static_cast<float>(*frames) : 1.0f;
    else
        info.normalizedTime = state.LengthSeconds() > 0.0f ? layer.time / state.LengthSeconds() : 1.0f;
    return info;
}

std::optional<AnimatorStateInfo> Animator::CurrentState(int layer) const {
    if (layer < 0 || layer >= LayerCount() || layers_[static_cast<std::size_t>(layer)].current < 0)
        return std::nullopt;
    return Info(layer);
}

bool Animator::IsInState(std::string_view state, int layer) const {
    const auto info = CurrentState(layer);
    return info && info->name == state;
}

// The generation is compared besides the active flags because a callback can rebind the animator
// and leave it enabled.
bool Animator::Running(std::uint64_t generation) const {
    return generation == generation_ && !IsDestroyed() && IsActiveAndEnabled();
}

bool Animator::Raise(int layerIndex, Callback callback, std::uint64_t generation) {
    const auto& layer = layers_[static_cast<std::size_t>(layerIndex)];
    // Nothing to call, as on the exit before a layer's first state; true lets the evaluation go on
    // to the enter step.
    if (layer.current < 0)
        return true;
    // A copy: a callback may rebind the animator, which replaces the behaviours.
    const auto behaviours = layer.states[static_cast<std::size_t>(layer.current)].behaviours;
    // Taken once, so all behaviours in this round see the same name and times even if one of them
    // changes the animator.
    const AnimatorStateInfo info = Info(layerIndex);
    for (const auto& behaviour : behaviours) {
        // Checked before each behaviour, so once one of them stops the evaluation the remaining
        // ones are not called.
        if (!Running(generation))
            return false;
        try {
            switch (callback) {
                case Callback::Enter:
                    behaviour->OnStateEnter(*this, info, layerIndex);
                    break;
                case Callback::Update:
                    behaviour->OnStateUpdate(*this, info, layerIndex);
                    break;
                case Callback::Exit:
                    behaviour->OnStateExit(*this, info, layerIndex);
                    break;
                case Callback::Move:
                    behaviour->OnStateMove(*this, info, layerIndex);
                    break;
                case Callback::IK:
                    behaviour->OnStateIK(*this, info, layerIndex);
                    break;
            }
        } catch (const std::exception& error) {
            Log::Error(fmt::format("Animator: a state behaviour of '{}' failed: {}", info.name, error.what()));
        } catch (...) {
            Log::Error(fmt::format("Animator: a state behaviour of '{}' failed", info.name));
        }
    }
    // The loop checks only before a call, so the effect of the last behaviour is caught here.
    return Running(generation);
}

void Animator::Evaluate(float dt) {
    if (!controller_ || IsDestroyed() || !IsActiveAndEnabled())
        return;
    // Callbacks may destroy the component or let go of it; keep it alive to the end of the evaluation.
    const auto self = shared_from_this();
    const std::uint64_t generation = generation_;

    // All moves are chosen before any callback runs. If the exit callback of layer 0 sets a
    // trigger that layer 1 waits for, layer 1 therefore reacts in the next evaluation, whatever
    // the layer order.
    std::vector<int> moves(layers_.size(), -1);
    for (std::size_t i = 0; i < layers_.size(); ++i)
        moves[i] = PickMove(layers_[i]);

    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (moves[i] < 0)
            continue;
        const int index = static_cast<int>(i);
        // Exit runs while current and the clocks still describe the state being left, so its
        // callbacks see the final time and frame count.
        if (!Raise(index, Callback::Exit, generation))
            return;
        // The reference is taken only after Raise returned true: the generation is then unchanged,
        // so layers_ has not been rebuilt and the chosen index still fits.
        auto& layer = layers_[i];
        layer.current = moves[i];
        layer.time = 0.0f;
        layer.frames = 0;
        if (!Raise(index, Callback::Enter, generation))
            return;
    }
    // Newly entered states advance too. With a dt of 0.02, enter callbacks see time 0 and frame 0,
    // and the update callbacks of the same evaluation see 0.02 and frame 1.
    for (auto& layer : layers_) {
        if (layer.current < 0)
            continue;
        layer.time += dt;
        layer.frames += 1;
    }
    // The callback kind is the outer loop, so every layer finishes its updates before the first
    // move callback, and its moves before the first IK callback.
    for (const Callback callback : {Callback::Update, Callback::Move, Callback::IK})
        for (std::size_t i = 0; i < layers_.size(); ++i)
            if (!Raise(static_cast<int>(i), callback, generation))
                return;
}

void Animator::FinishState(int layer) {
    if (layer < 0 || layer >= LayerCount())
        throw std::invalid_argument("The animator has no layer " + std::to_string(layer));
    auto& runtime = layers_[static_cast<std::size_t>(layer)];
    // A layer without a state has nothing to finish; the evaluation below then enters its default
    // state or a requested one.
    if (runtime.current >= 0) {
        const AnimatorState& state = *runtime.states[static_cast<std::size_t>(runtime.current)].state;
        // The maximum never winds a clock back: 0.5 s into a 2 s state becomes 2 s, while 2.3 s
        // stays 2.3 s.
        if (auto frames = state.LengthFrames())
            runtime.frames = std::max(runtime.frames, *frames);
        else
            runtime.time = std::max(runtime.time, state.LengthSeconds());
    }
    // This is a full evaluation of all layers, so the others may move as well, their callbacks run
    // and their frame counts go up by one, although their seconds stand still.
    Evaluate(0.0f);
}

}  // namespace engine
