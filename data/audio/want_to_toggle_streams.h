#pragma once

#include <memory>
#include <string_view>

#include "contracts/ui/click_stream.h"
#include "data/preferences/preference_values.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"

namespace data {

// The stream of one switch: merges the clicks of its two buttons, the options menu's and the pause menu's, into
// one request per click. Hot: connected at container start. `TSwitch` names the request, the contract the stream
// is bound under and the identifiers of the two buttons' click streams.
template <class TSwitch>
class WantToToggleStream : public framework::AbstractHotStream<typename TSwitch::Request>, public TSwitch::Stream {
public:
    using Contracts = di::Contracts<typename TSwitch::Stream>;

protected:
    rx::Observable<typename TSwitch::Request> Describe() override;

private:
    DI_INJECT(di::WithId(optionsMenuButton_, TSwitch::OptionsMenuButton),
              di::WithId(pauseMenuButton_, TSwitch::PauseMenuButton))
    std::shared_ptr<ui::IClickStream> optionsMenuButton_;
    std::shared_ptr<ui::IClickStream> pauseMenuButton_;
};

struct MusicSwitch {
    using Request = WantToToggleMusic;
    using Stream = IWantToToggleMusicStream;
    static constexpr std::string_view OptionsMenuButton = "OptionsMenu/ToggleMusicButton";
    static constexpr std::string_view PauseMenuButton = "PauseMenu/ToggleMusicButton";
};

struct SoundEffectsSwitch {
    using Request = WantToToggleSoundEffects;
    using Stream = IWantToToggleSoundEffectsStream;
    static constexpr std::string_view OptionsMenuButton = "OptionsMenu/ToggleSoundEffectsButton";
    static constexpr std::string_view PauseMenuButton = "PauseMenu/ToggleSoundEffectsButton";
};

struct VibrationsSwitch {
    using Request = WantToToggleVibrations;
    using Stream = IWantToToggleVibrationsStream;
    static constexpr std::string_view OptionsMenuButton = "OptionsMenu/ToggleVibrationsButton";
    static constexpr std::string_view PauseMenuButton = "PauseMenu/ToggleVibrationsButton";
};

// Compiled once, in want_to_toggle_streams.cpp.
extern template class WantToToggleStream<MusicSwitch>;
extern template class WantToToggleStream<SoundEffectsSwitch>;
extern template class WantToToggleStream<VibrationsSwitch>;

class WantToToggleMusicStream final : public WantToToggleStream<MusicSwitch> {};
class WantToToggleSoundEffectsStream final : public WantToToggleStream<SoundEffectsSwitch> {};
class WantToToggleVibrationsStream final : public WantToToggleStream<VibrationsSwitch> {};

}  // namespace data
