/*
 * Plays the offers by hand and records what comes out at both ends of the chain. An emitted value
 * passes from its subject into the prepare stream, which filters and tags it, and from there into
 * the show stream. Delivery is immediate, so the tests compare right after emitting, without a
 * clock or a frame loop. The tag service sits in the same container but shares no data with the
 * streams.
 */
#include "ads/policy/rewarded_sources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "ads/testing/ad_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::MakeSubject;
using testing::Recorder;
using Source = RewardedAdSourceType;

// The nine offers played by hand, and the two streams that merge them.
class AdsRewardedSources : public ::testing::Test {
protected:
    // Binds the subjects themselves as the offers' contracts, so an Emit in a test is what the
    // merged stream receives. Every offer has to be bound, because the prepare stream injects all
    // nine.
    AdsRewardedSources() {
        container.Bind<gameplay::IWantToRequestUnlockLevelRewardedStream>().FromInstance(unlockLevel);
        container.Bind<gameplay::IWantToShowOfflineDoubleRewardedStream>().FromInstance(offlineDouble);
        container.Bind<gameplay::IWantToRequestInGameRewardedStream>().FromInstance(inGame);
        container.Bind<gameplay::IWantToRequestEndGameRewardedStream>().FromInstance(endGame);
        container.Bind<levels::IWantToRequestMissionsResetRewardedStream>().FromInstance(missionsReset);
        container.Bind<gameplay::IWantToRequestInGameSpeedRewardedStream>().FromInstance(speed);
        container.Bind<gameplay::IWantToRequestInGameStrengthRewardedStream>().FromInstance(strength);
        container.Bind<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>().FromInstance(moneyPerPieces);
        container.Bind<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>().FromInstance(diamondBonus);
        // Bound ahead of the prepare stream it draws on; the link between them is found by
        // contract, so the order of these two lines does not have to follow the data.
        framework::DiContainerExtensions::BindStream<WantToShowRewardedStream>(container);
        framework::DiContainerExtensions::BindStream<WantToPrepareForShowRewardedStream>(container);
        framework::DiContainerExtensions::BindService<GetFirebaseRewardedTagInfoForAdService>(container);
        container.Start();
    }

    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestUnlockLevelRewardedStream>> unlockLevel =
        MakeSubject<gameplay::IWantToRequestUnlockLevelRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToShowOfflineDoubleRewardedStream>> offlineDouble =
        MakeSubject<gameplay::IWantToShowOfflineDoubleRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestInGameRewardedStream>> inGame =
        MakeSubject<gameplay::IWantToRequestInGameRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestEndGameRewardedStream>> endGame =
        MakeSubject<gameplay::IWantToRequestEndGameRewardedStream>();
    std::shared_ptr<testing::SubjectStream<levels::IWantToRequestMissionsResetRewardedStream>> missionsReset =
        MakeSubject<levels::IWantToRequestMissionsResetRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestInGameSpeedRewardedStream>> speed =
        MakeSubject<gameplay::IWantToRequestInGameSpeedRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestInGameStrengthRewardedStream>> strength =
        MakeSubject<gameplay::IWantToRequestInGameStrengthRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>> moneyPerPieces =
        MakeSubject<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>> diamondBonus =
        MakeSubject<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>();
    // Declared after the subjects, so it is destroyed before the fixture lets go of them.
    di::Container container;
};

TEST_F(AdsRewardedSources, EveryTrueRequestBecomesOneShowRequestTaggedWithItsOffer) {
    // Both recorders subscribe before the first emission, so they cover the whole run.
    Recorder<Source> prepared(container.Resolve<IWantToPrepareForShowRewardedStream<Source>>());
    Recorder<Source> shown(container.Resolve<IWantToShowRewardedStream<Source>>());
    // The first pass sends nine false values that must leave no trace, the second nine true ones.
    // Of the 18 emissions, 9 are expected in the record, in the order of the calls below.
    for (bool wanted : {false, true}) {
        unlockLevel->Emit(wanted);
        offlineDouble->Emit(wanted);
        inGame->Emit(wanted);
        endGame->Emit(wanted);
        missionsReset->Emit(wanted);
        speed->Emit(wanted);
        strength->Emit(wanted);
        moneyPerPieces->Emit(wanted);
        diamondBonus->Emit(wanted);
    }
    EXPECT_THAT(shown.values,
                ElementsAre(Source::LevelUnlock, Source::OfflineDouble, Source::InGameMultiplier, Source::EndGame,
                            Source::MissionsReset, Source::InGameSpeed, Source::InGameStrength,
                            Source::InGameMoneyPerPieces, Source::InGameDiamondBonus));
    // The show stream republishes the prepare stream, so both records must agree in length and
    // order.
    EXPECT_EQ(prepared.values, shown.values);

    // Two offers at once keep the order in which they came.
    shown.values.clear();
    // These two offers stand last and first in the merge list. Emitting them in the opposite order
    // shows that arrival decides, not the position in the list.
    diamondBonus->Emit(true);
    unlockLevel->Emit(true);
    EXPECT_THAT(shown.values, ElementsAre(Source::InGameDiamondBonus, Source::LevelUnlock));
}

// Compares literal strings, so a renamed enumerator text fails here before it changes the reported
// tags unnoticed.
TEST_F(AdsRewardedSources, TheAnalyticsTagIsTheSourcesName) {
    auto tags = container.Resolve<IGetFirebaseRewardedTagInfoForAdService<Source>>();
    EXPECT_EQ(tags->GetRewardedVideoTagFromSourceType(Source::InGameMoneyPerPieces), "InGameMoneyPerPieces");
    EXPECT_EQ(tags->GetRewardedVideoTagFromSourceType(Source::LevelUnlock), "LevelUnlock");
    EXPECT_EQ(tags->GetRewardedVideoTagFromSourceType(Source::InGameDiamondBonus), "InGameDiamondBonus");
    // No enumerator has this value, so the conversion falls back to the decimal number.
    EXPECT_EQ(tags->GetRewardedVideoTagFromSourceType(static_cast<Source>(12)), "12");
}

}  // namespace
}  // namespace ads
