#pragma once

#include <memory>

#include "data/preferences/preference_values.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/rx.h"
#include "ui/feedback_button_script.h"

namespace data {

// Each stream merges the clicks of its switch's two buttons, the options menu's and the pause menu's, into one
// request per click. Hot: connected at container start.

class WantToToggleMusicStream final : public framework::AbstractHotStream<WantToToggleMusic>,
                                      public IWantToToggleMusicStream {
public:
    using Contracts = di::Contracts<IWantToToggleMusicStream>;

protected:
    rx::Observable<WantToToggleMusic> Describe() override;

private:
    DI_INJECT(di::WithId(optionsMenuButton, "OptionsMenu/ToggleMusicButton"),
              di::WithId(pauseMenuButton, "PauseMenu/ToggleMusicButton"))
    std::shared_ptr<ui::FeedbackButtonScript> optionsMenuButton;
    std::shared_ptr<ui::FeedbackButtonScript> pauseMenuButton;
};

class WantToToggleSoundEffectsStream final : public framework::AbstractHotStream<WantToToggleSoundEffects>,
                                             public IWantToToggleSoundEffectsStream {
public:
    using Contracts = di::Contracts<IWantToToggleSoundEffectsStream>;

protected:
    rx::Observable<WantToToggleSoundEffects> Describe() override;

private:
    DI_INJECT(di::WithId(optionsMenuButton, "OptionsMenu/ToggleSoundEffectsButton"),
              di::WithId(pauseMenuButton, "PauseMenu/ToggleSoundEffectsButton"))
    std::shared_ptr<ui::FeedbackButtonScript> optionsMenuButton;
    std::shared_ptr<ui::FeedbackButtonScript> pauseMenuButton;
};

class WantToToggleVibrationsStream final : public framework::AbstractHotStream<WantToToggleVibrations>,
                                           public IWantToToggleVibrationsStream {
public:
    using Contracts = di::Contracts<IWantToToggleVibrationsStream>;

protected:
    rx::Observable<WantToToggleVibrations> Describe() override;

private:
    DI_INJECT(di::WithId(optionsMenuButton, "OptionsMenu/ToggleVibrationsButton"),
              di::WithId(pauseMenuButton, "PauseMenu/ToggleVibrationsButton"))
    std::shared_ptr<ui::FeedbackButtonScript> optionsMenuButton;
    std::shared_ptr<ui::FeedbackButtonScript> pauseMenuButton;
};

}  // namespace data
