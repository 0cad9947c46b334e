#include "template/main_scene/plugin_initialization_order_controller.h"

#include "platform/rx/rx.h"

namespace baselode {

void PluginInitializationOrderController::InitializeController() {
    // The loading screen's Done is taken one frame late, so that everything it opened has run its first frame.
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .DelayFrame(1)
                        .Where([](const screens::MenuState& state) {
                            return state.Current == screens::MenuType::LoadingMenu &&
                                   state.TransitionState == screens::TransitionState::Done;
                        })
                        .First()
                        .Subscribe([this](const screens::MenuState&) { StartChain(); }));
    ConnectSteps(*Disposable);
}

}  // namespace baselode
