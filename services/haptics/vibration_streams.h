#pragma once

#include <memory>
#include <vector>

#include "contracts/services/vibration_streams.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The game's haptic request streams. Each passes a request on only while the vibration setting is on at that
// moment. Two are fed: clicks of the scene's selection buttons and taps on level items (light impact); the other
// five never fire in this game.

namespace services {

namespace detail {

// Keeps the requests made while the player's vibration setting is on.
class GatedVibrationStream : public framework::AbstractHotStream<rx::Unit> {
protected:
    rx::Observable<rx::Unit> Describe() final;
    // The ungated requests.
    virtual rx::Observable<rx::Unit> Source() { return rx::Merge(std::vector<rx::Observable<rx::Unit>>{}); }

private:
    DI_INJECT(userAccountAndPreferencesController_)
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
};

}  // namespace detail

// One request per click of a button the scene binds under "Vibration/Selection"; none when it binds none.
class HapticSelectionVibrationStream final : public detail::GatedVibrationStream,
                                             public IHapticSelectionVibrationStream {
public:
    using Contracts = di::Contracts<IHapticSelectionVibrationStream>;

protected:
    rx::Observable<rx::Unit> Source() override;

private:
    DI_INJECT_WITH_BASE(detail::GatedVibrationStream, di::WithId(selectionButtons_, "Vibration/Selection"))
    std::vector<std::shared_ptr<engine::Button>> selectionButtons_;
};

// One request per Fire, which the game's level items call when tapped.
class SimpleLightVibrationStream final : public detail::GatedVibrationStream, public ISimpleLightVibrationStream {
public:
    using Contracts = di::Contracts<ISimpleLightVibrationStream>;

    void Fire() override { stream_.OnNext(rx::Unit{}); }

protected:
    rx::Observable<rx::Unit> Source() override { return stream_.AsObservable(); }

private:
    rx::Subject<rx::Unit> stream_;
};

class HapticSuccessVibrationStream final : public detail::GatedVibrationStream, public IHapticSuccessVibrationStream {
public:
    using Contracts = di::Contracts<IHapticSuccessVibrationStream>;
};

class HapticFailureVibrationStream final : public detail::GatedVibrationStream, public IHapticFailureVibrationStream {
public:
    using Contracts = di::Contracts<IHapticFailureVibrationStream>;
};

class SimpleMediumVibrationStream final : public detail::GatedVibrationStream, public ISimpleMediumVibrationStream {
public:
    using Contracts = di::Contracts<ISimpleMediumVibrationStream>;
};

class SimpleHeavyVibrationStream final : public detail::GatedVibrationStream, public ISimpleHeavyVibrationStream {
public:
    using Contracts = di::Contracts<ISimpleHeavyVibrationStream>;
};

// A source that never fires, combined with the latest vibration setting and passed on when it is on.
class HapticWarningVibrationStream final : public framework::AbstractHotStream<rx::Unit>,
                                           public IHapticWarningVibrationStream {
public:
    using Contracts = di::Contracts<IHapticWarningVibrationStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(vibrationsToggled_)
    std::shared_ptr<rx::IObservable<data::VibrationsToggled>> vibrationsToggled_;
};

}  // namespace services
