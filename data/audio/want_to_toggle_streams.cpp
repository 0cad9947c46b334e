/*
 * Builds the toggle requests from button clicks; the template body lives here, so a switch without
 * an instantiation below leaves its stream's Describe undefined at link time.
 */
#include "data/audio/want_to_toggle_streams.h"

#include "platform/rx/rx.h"

namespace data {

template <class TSwitch>
rx::Observable<typename TSwitch::Request> WantToToggleStream<TSwitch>::Describe() {
    return optionsMenuButton_->OnClickAsObservable()
        .Merge(pauseMenuButton_->OnClickAsObservable())
        .Select([](rx::Unit) { return typename TSwitch::Request{}; });
}

template class WantToToggleStream<MusicSwitch>;
template class WantToToggleStream<SoundEffectsSwitch>;
template class WantToToggleStream<VibrationsSwitch>;

}  // namespace data
