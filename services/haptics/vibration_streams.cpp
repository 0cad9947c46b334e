/*
 * Describes haptic request streams as compositions of other observables. A gated stream passes on
 * the events of its source only while the player's vibration setting is on.
 */
#include "services/haptics/vibration_streams.h"

#include "platform/rx/rx.h"

namespace services {

namespace detail {

rx::Observable<rx::Unit> GatedVibrationStream::Describe() {
    // The setting is read at each event, so a change counts from the next one without a new
    // subscription.
    return Source().Where(
        [this](rx::Unit) { return userAccountAndPreferencesController_->VibrationsToggled().Value().Toggled; });
}

}  // namespace detail

rx::Observable<rx::Unit> HapticSelectionVibrationStream::Source() {
    std::vector<rx::Observable<rx::Unit>> clicks;
    // Takes the buttons as they stand when Source is called.
    for (const auto& button : selectionButtons_)
        clicks.push_back(button->OnClick());
    return rx::Merge(std::move(clicks));
}

rx::Observable<rx::Unit> HapticWarningVibrationStream::Describe() {
    return rx::Merge(std::vector<rx::Observable<rx::Unit>>{})
        .CombineLatest(rx::From(vibrationsToggled_),
                       [](rx::Unit, const data::VibrationsToggled& toggled) { return toggled.Toggled; })
        .Where([](bool on) { return on; })
        .AsUnitObservable();
}

}  // namespace services
