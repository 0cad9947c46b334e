#include "data/audio/want_to_toggle_streams.h"

namespace data {

namespace {

template <class TRequest>
rx::Observable<TRequest> RequestPerClick(const ui::FeedbackButtonScript& optionsMenuButton,
                                         const ui::FeedbackButtonScript& pauseMenuButton) {
    return optionsMenuButton.OnClickAsObservable().Merge(pauseMenuButton.OnClickAsObservable()).Select([](rx::Unit) {
        return TRequest{};
    });
}

}  // namespace

rx::Observable<WantToToggleMusic> WantToToggleMusicStream::Describe() {
    return RequestPerClick<WantToToggleMusic>(*optionsMenuButton, *pauseMenuButton);
}

rx::Observable<WantToToggleSoundEffects> WantToToggleSoundEffectsStream::Describe() {
    return RequestPerClick<WantToToggleSoundEffects>(*optionsMenuButton, *pauseMenuButton);
}

rx::Observable<WantToToggleVibrations> WantToToggleVibrationsStream::Describe() {
    return RequestPerClick<WantToToggleVibrations>(*optionsMenuButton, *pauseMenuButton);
}

}  // namespace data
