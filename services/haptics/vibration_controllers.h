/*
 * Connects a request stream to the haptics library: every event on the stream plays one effect.
 * The stream interface and the effect are template arguments, so each alias at the end fixes one
 * pair, and the stream type decides which binding is injected.
 */
#pragma once

#include <memory>

#include "contracts/services/vibration_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/sdk/haptics.h"

namespace services {

// Plays one haptic effect of its kind for every request of its stream. One template, closed once per kind.
template <class TStream, sdk::HapticTypes Kind>
class VibrationController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    // Lets code that has only the controller type read which effect it plays.
    static constexpr sdk::HapticTypes HapticKind = Kind;

    // Plays without looking at the player's vibration setting; any such filter has to sit in the
    // stream.
    void Vibrate() { Haptics().Haptic(Kind); }

protected:
    void InitializeController() override {
        // The handler captures this, so the subscription is handed to Disposable and must not
        // outlive the controller.
        Disposable->Add(rx::From(stream_).Subscribe([this](rx::Unit) { Vibrate(); }));
    }

private:
    // The default instance is fetched at the first effect, not at start-up, and then kept.
    sdk::Haptics& Haptics() {
        if (!haptics_)
            haptics_ = sdk::Haptics::DefaultInstance();
        return *haptics_;
    }

    // The stream is required, while the library may be left unbound.
    DI_INJECT(stream_, di::Optional(haptics_))
    std::shared_ptr<TStream> stream_;
    // The library when one is bound; else the program's instance.
    std::shared_ptr<sdk::Haptics> haptics_;
};

using HapticSelectionVibrationController =
    VibrationController<IHapticSelectionVibrationStream, sdk::HapticTypes::Selection>;
using HapticSuccessVibrationController = VibrationController<IHapticSuccessVibrationStream, sdk::HapticTypes::Success>;
using HapticWarningVibrationController = VibrationController<IHapticWarningVibrationStream, sdk::HapticTypes::Warning>;
using HapticFailureVibrationController = VibrationController<IHapticFailureVibrationStream, sdk::HapticTypes::Failure>;
using SimpleLightVibrationController = VibrationController<ISimpleLightVibrationStream, sdk::HapticTypes::LightImpact>;
using SimpleMediumVibrationController =
    VibrationController<ISimpleMediumVibrationStream, sdk::HapticTypes::MediumImpact>;
using SimpleHeavyVibrationController = VibrationController<ISimpleHeavyVibrationStream, sdk::HapticTypes::HeavyImpact>;

}  // namespace services
