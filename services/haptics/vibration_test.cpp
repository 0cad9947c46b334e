/*
 * Checks which haptic kinds get played, following an event from a button or stream to the
 * sdk::Haptics object, whose Played list keeps them in order. Two tests go through HapticsRun,
 * which runs both installers over bound preferences; the last binds hand-driven streams itself and
 * installs only the common part. In each of them the bindings and installs come before Start, and
 * events are sent after it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "services/haptics/vibration_installers.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using sdk::HapticTypes;
using testing::ServicesWorld;

// A started world with the given number of buttons bound under the id the selection stream
// collects; 0 leaves that list empty. Member initialisers run before the constructor body, so
// haptics already exists when it is bound, and the tests read that same object.
struct HapticsRun {
    explicit HapticsRun(int selectionButtons) {
        world.BindPreferences();
        for (int i = 0; i < selectionButtons; ++i) {
            buttons.push_back(engine::SceneObject::Create("Button")->AddComponent<engine::Button>());
            world.container.Bind<engine::Button>().FromInstance(buttons.back()).WithId("Vibration/Selection");
        }
        world.container.BindInstance(haptics);
        world.container.Install<CommonVibrationInstaller>();
        world.container.Install<VibrationInstaller>();
        world.container.Start();
    }

    void SetVibrations(bool on) { world.Preferences().VibrationsToggled().SetValue(data::VibrationsToggled{on}); }

    ServicesWorld world;
    std::vector<std::shared_ptr<engine::Button>> buttons;
    std::shared_ptr<sdk::Haptics> haptics = std::make_shared<sdk::Haptics>();
};

TEST(ServicesHaptics, SelectionClicksAndLevelTapsPlayOnlyWhileVibrationsAreOn) {
    HapticsRun run(2);
    const auto light = run.world.container.Resolve<ISimpleLightVibrationStream>();
    run.buttons[0]->Press();
    run.buttons[1]->Press();
    light->Fire();
    EXPECT_EQ(run.haptics->Played(),
              (std::vector<HapticTypes>{HapticTypes::Selection, HapticTypes::Selection, HapticTypes::LightImpact}));

    // The count stands at 3 with a LightImpact last. The press and the Fire made while off must be
    // dropped, not held back: after switching on, one more click gives 3 + 1 = 4, where replayed
    // requests would give 6.
    run.SetVibrations(false);
    run.buttons[0]->Press();
    light->Fire();
    EXPECT_EQ(run.haptics->Played().size(), 3u) << "nothing while vibrations are off";
    run.SetVibrations(true);
    run.buttons[1]->Press();
    EXPECT_EQ(run.haptics->Played().back(), HapticTypes::Selection) << "on again: the next click plays";
    EXPECT_EQ(run.haptics->Played().size(), 4u);
}

TEST(ServicesHaptics, WithoutSelectionButtonsAndForTheOtherKindsNothingPlays) {
    HapticsRun run(0);
    // Switching matters for the warning stream, which combines its source with the latest setting:
    // a change of setting alone must not count as a request.
    run.SetVibrations(false);
    run.SetVibrations(true);
    run.world.Advance(std::chrono::seconds(1));
    EXPECT_TRUE(run.haptics->Played().empty());
}

// A light stream without the gate, so that Fire reaches its subscribers though this test binds no
// preferences.
class FakeLightStream final : public ISimpleLightVibrationStream {
public:
    rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Fire() override { subject_.OnNext(rx::Unit{}); }

private:
    rx::Subject<rx::Unit> subject_;
};

TEST(ServicesHaptics, EachControllerPlaysTheKindOfItsStream) {
    ServicesWorld world;
    auto haptics = std::make_shared<sdk::Haptics>();
    auto selection = testing::MakeStream<IHapticSelectionVibrationStream>();
    auto success = testing::MakeStream<IHapticSuccessVibrationStream>();
    auto warning = testing::MakeStream<IHapticWarningVibrationStream>();
    auto failure = testing::MakeStream<IHapticFailureVibrationStream>();
    auto light = std::make_shared<FakeLightStream>();
    auto medium = testing::MakeStream<ISimpleMediumVibrationStream>();
    auto heavy = testing::MakeStream<ISimpleHeavyVibrationStream>();
    auto& container = world.container;
    container.BindInstance(haptics);
    container.Bind<IHapticSelectionVibrationStream>().FromInstance(selection);
    container.Bind<IHapticSuccessVibrationStream>().FromInstance(success);
    container.Bind<IHapticWarningVibrationStream>().FromInstance(warning);
    container.Bind<IHapticFailureVibrationStream>().FromInstance(failure);
    container.Bind<ISimpleLightVibrationStream>().FromInstance(light);
    container.Bind<ISimpleMediumVibrationStream>().FromInstance(medium);
    container.Bind<ISimpleHeavyVibrationStream>().FromInstance(heavy);
    container.Install<CommonVibrationInstaller>();
    container.Start();

    // Each stream emits once and the seven expected kinds all differ, so a stream tied to
    // another's kind would show up as a mismatch at its place in the list.
    selection->Emit();
    success->Emit();
    warning->Emit();
    failure->Emit();
    light->Fire();
    medium->Emit();
    heavy->Emit();
    EXPECT_EQ(haptics->Played(),
              (std::vector<HapticTypes>{HapticTypes::Selection, HapticTypes::Success, HapticTypes::Warning,
                                        HapticTypes::Failure, HapticTypes::LightImpact, HapticTypes::MediumImpact,
                                        HapticTypes::HeavyImpact}));
}

}  // namespace
}  // namespace services
