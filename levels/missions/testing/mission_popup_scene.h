#pragma once

// The row animator's graph that the missions popups' tests build.

#include <memory>
#include <string>

#include "platform/engine/animator.h"
#include "ui/animator/animator_binding.h"

namespace levels::testing {

// Start -InProgressInstant-> InProgress -Complete-> Complete (1 s) -> Completed; -CompleteInstant-> Completed.
// TReceiver is the row's animator binding; `addStateBehaviours` its dispatcher's.
template <class TReceiver>
std::shared_ptr<engine::AnimatorController> MakeMissionRowController(
    const std::string& name, void (*addStateBehaviours)(engine::AnimatorController&)) {
    auto controller = engine::AnimatorController::Create(name);
    ui::GeneratedParameterManipulation::AddParameters(*controller, TReceiver::Parameters());
    auto& layer = controller->AddLayer("BaseLayer");
    layer.AddState("Start").OnTrigger("InProgressInstant", "InProgress").OnTrigger("CompleteInstant", "Completed");
    layer.AddState("InProgress")
        .OnTrigger("Complete", "Complete")
        .OnTrigger("InProgressInstant", "InProgress")
        .OnTrigger("CompleteInstant", "Completed");
    layer.AddState("Complete").Seconds(1.0f).ThenTo("Completed");
    layer.AddState("Completed").OnTrigger("InProgressInstant", "InProgress").OnTrigger("CompleteInstant", "Completed");
    addStateBehaviours(*controller);
    return controller;
}

}  // namespace levels::testing
