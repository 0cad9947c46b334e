#include "screens/state/transition_installer.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

// The order of the bindings is the order in which the container starts them: the level-flow streams first,
// then the ordering signal after all of them, then the controllers with the machine last, then the back key.
TEST(TransitionInstallerTest, BindsInOrder) {
    engine::testing::EngineScope engine;
    testing::TransitionWorld world;
    world.Start();
    std::ostringstream graph;
    world.container.WriteWiringGraph(graph);

    // The provider nodes, one line each and in binding order, before the edges.
    std::vector<std::string> made;
    const std::regex provider(R"re(^\s*"root\|p\|new screens::([A-Za-z]+).*\[shape=box)re");
    std::istringstream lines(graph.str());
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, provider))
            made.push_back(found[1].str());
    }
    EXPECT_EQ(made, (std::vector<std::string>{
                        "CurrentLevelStream",
                        "GameCompletedStream",
                        "WantToGoToInGameFromSplashMenuStream",
                        "WantToResumeInGameStream",
                        "WantToRetryCurrentLevelStream",
                        "WantToRetryLastCompletedLevelStream",
                        "WantToPlayNextLevelStream",
                        "LoadGameLevelStream",
                        "NewLevelCompletedStream",
                        "LevelFlowConnectedController",
                        "MenuCanvasAndCamerasVisibilityController",
                        "LoadingMenuAnimationRootController",
                        "SplashMenuAnimationRootController",
                        "LevelMenuAnimationRootController",
                        "OptionMenuAnimationRootController",
                        "InGameMenuAnimationRootController",
                        "PauseMenuAnimationRootController",
                        "EndGameMenuAnimationRootController",
                        "AdvertisementMenuAnimationRootController",
                        "QuitApplicationController",
                        "CurrentMenuStateController",
                        "WantToBackStream",
                    }));

    // One machine serves every interface it implements.
    auto machine = world.container.Resolve<CurrentMenuStateController>();
    EXPECT_EQ(world.container.Resolve<ICurrentMenuStateController>().get(),
              static_cast<ICurrentMenuStateController*>(machine.get()));
    EXPECT_EQ(world.container.Resolve<ICurrentMenuStateStream>().get(),
              static_cast<ICurrentMenuStateStream*>(machine.get()));
    EXPECT_EQ(world.container.Resolve<IWantToSetUpForTransitionsStream>().get(),
              static_cast<IWantToSetUpForTransitionsStream*>(machine.get()));
    EXPECT_EQ(world.container.Resolve<IWantToShowInterstitialStream>().get(),
              static_cast<IWantToShowInterstitialStream*>(machine.get()));
}

}  // namespace
}  // namespace screens
