/*
 * Pins down the contract of the menu state records: which predicates hold for which mask and
 * phase, how states compare, and how states, intents and popup states print. The predicate table
 * feeds each row to five queries, so one row shows how they relate. The remaining tests check
 * single values, including numbers that have no name.
 */
#include "contracts/screens/menu_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/screens/popup_state.h"

namespace screens {
namespace {

constexpr TransitionState kClosingOpening = TransitionState::Closing | TransitionState::Opening;

// One state and mask with the expected answer of each predicate. In every row visible is true
// exactly when at least one of the four flags before it is.
struct PredicateRow {
    MenuState state;
    MenuType mask;
    bool closing;
    bool opening;
    bool open;
    bool interstitial;
    bool visible;
};

// Closing is matched against the previous menu, opening and open against the current one, and
// interstitial against either. A mask of several menus needs only one of them to match.
TEST(MenuStatePredicates, AnswerForEachMaskAndState) {
    using enum MenuType;
    const MenuType splashAndOverIt = SplashMenu | LevelMenu | OptionMenu;
    const MenuState start = MenuState::Start();
    // For this state SplashMenu answers closing and InGameMenu opening, while a mask of both
    // answers both at once.
    const MenuState change{SplashMenu, InGameMenu, kClosingOpening, false};
    const MenuState interstitial{SplashMenu, InGameMenu, TransitionState::TryingToShowInterstitial, true};
    const MenuState inGameShown{SplashMenu, InGameMenu, TransitionState::Done, true};
    // SplashMenu alone isn't visible here, but the splash, level and options mask is, because it
    // contains the current LevelMenu.
    const MenuState levelShown{SplashMenu, LevelMenu, TransitionState::Done, false};
    const MenuState toLevel{SplashMenu, LevelMenu, kClosingOpening, false};
    const MenuState backToSplash{LevelMenu, SplashMenu, kClosingOpening, false};
    const MenuState splashShown{LevelMenu, SplashMenu, TransitionState::Done, false};
    // With no Opening bit the target InGameMenu isn't visible yet; only EndGameMenu is.
    const MenuState closingOnly{EndGameMenu, InGameMenu, TransitionState::Closing, false};

    const std::vector<PredicateRow> rows{
        // state         mask              closing opening open   inter  visible
        {start, LoadingMenu, false, true, false, false, true},
        {start, SplashMenu, false, false, false, false, false},
        {change, SplashMenu, true, false, false, false, true},
        {change, InGameMenu, false, true, false, false, true},
        {change, SplashMenu | InGameMenu, true, true, false, false, true},
        {change, LevelMenu, false, false, false, false, false},
        {interstitial, SplashMenu, false, false, false, true, true},
        {interstitial, InGameMenu, false, false, false, true, true},
        {interstitial, EndGameMenu, false, false, false, false, false},
        {inGameShown, InGameMenu, false, false, true, false, true},
        {inGameShown, SplashMenu, false, false, false, false, false},
        {toLevel, splashAndOverIt, true, true, false, false, true},
        {toLevel, SplashMenu, true, false, false, false, true},
        {levelShown, splashAndOverIt, false, false, true, false, true},
        {levelShown, SplashMenu, false, false, false, false, false},
        {levelShown, LevelMenu, false, false, true, false, true},
        {backToSplash, LevelMenu, true, false, false, false, true},
        {splashShown, LevelMenu, false, false, false, false, false},
        {splashShown, splashAndOverIt, false, false, true, false, true},
        {closingOnly, EndGameMenu, true, false, false, false, true},
        {closingOnly, InGameMenu, false, false, false, false, false},
        {MenuState{SplashMenu, SplashMenu, TransitionState::Opening, false}, SplashMenu, false, true, false, false,
         true},
        {MenuState{SplashMenu, SplashMenu, kClosingOpening, false}, SplashMenu, true, true, false, false, true},
        {MenuState{SplashMenu, SplashMenu, TransitionState::Done, false}, SplashMenu, false, false, true, false, true},
        {MenuState{SplashMenu, SplashMenu, TransitionState::TryingToShowInterstitial, true}, SplashMenu, false, false,
         false, true, true},
    };
    for (const auto& row : rows) {
        // Names the state and mask in a failure, since the same five checks run for every row.
        SCOPED_TRACE(row.state.ToString() + " / mask " + ToString(row.mask));
        EXPECT_EQ(row.state.IsClosing(row.mask), row.closing);
        EXPECT_EQ(row.state.IsOpening(row.mask), row.opening);
        EXPECT_EQ(row.state.IsOpen(row.mask), row.open);
        EXPECT_EQ(row.state.IsInterstitial(row.mask), row.interstitial);
        EXPECT_EQ(row.state.IsVisible(row.mask), row.visible);
    }
}

// Unlike the menu masks, where one match is enough, a phase mask must be contained whole in the
// state's phase.
TEST(MenuStatePredicates, HasStateNeedsEveryBitOfTheMask) {
    const auto with = [](TransitionState phase) {
        return MenuState{MenuType::SplashMenu, MenuType::InGameMenu, phase};
    };
    EXPECT_TRUE(with(kClosingOpening).HasState(TransitionState::Closing));
    EXPECT_TRUE(with(kClosingOpening).HasState(TransitionState::Opening));
    EXPECT_TRUE(with(kClosingOpening).HasState(kClosingOpening));
    // Opening holds one of the two bits asked for, which isn't enough.
    EXPECT_FALSE(with(TransitionState::Opening).HasState(kClosingOpening));
    EXPECT_FALSE(with(TransitionState::TryingToShowInterstitial).HasState(TransitionState::Opening));
    EXPECT_FALSE(with(TransitionState::Done).HasState(TransitionState::TryingToShowInterstitial));
}

TEST(MenuStateRecords, StartAndEquality) {
    // Start names LoadingMenu on both sides but has only the Opening bit, so the loading screen
    // opens without also closing.
    EXPECT_EQ(MenuState::Start(),
              (MenuState{MenuType::LoadingMenu, MenuType::LoadingMenu, TransitionState::Opening, false}));
    // The two differ in the interstitial flag alone, so equality has to take it in.
    EXPECT_NE(MenuState::Start(),
              (MenuState{MenuType::LoadingMenu, MenuType::LoadingMenu, TransitionState::Opening, true}));
    // A default popup state is closed, not by the user, from LoadingMenu, with the kind's zero
    // value.
    EXPECT_EQ(PopupState<int>{}, (PopupState<int>{PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed,
                                                  MenuType::LoadingMenu, 0}));
}

enum class TestPopup { None = 0, ApplicationQuit = 2 };
// Declared in the same namespace as TestPopup, so argument-dependent lookup can find it when
// PopupState prints its kind.
std::string ToString(TestPopup popup) {
    return popup == TestPopup::ApplicationQuit ? "ApplicationQuit" : "None";
}

TEST(MenuStateRecords, TextForms) {
    using enum MenuType;
    EXPECT_EQ(ToString(SplashMenu | LevelMenu | OptionMenu), "SplashMenu, LevelMenu, OptionMenu");
    // The order of the operands is lost in the combined value, so the names come out in a fixed
    // order, LoadingMenu first.
    EXPECT_EQ(ToString(AchievementsMenu | LoadingMenu), "LoadingMenu, AchievementsMenu");
    // Values that the menu names can't spell, here 0 and 3, print as a number rather than as an
    // empty or partial list.
    EXPECT_EQ(ToString(static_cast<MenuType>(0)), "0");
    EXPECT_EQ(ToString(static_cast<MenuType>(3)), "3");
    EXPECT_EQ(ToString(kClosingOpening), "Closing, Opening");
    EXPECT_EQ(ToString(static_cast<TransitionState>(32)), "32");
    EXPECT_EQ((MenuState{LoadingMenu, SplashMenu, kClosingOpening, true}).ToString(),
              "From LoadingMenu To SplashMenu, state Closing, Opening, interstitial True");
    EXPECT_EQ(MenuState::Start().ToString(), "From LoadingMenu To LoadingMenu, state Opening, interstitial False");
    // The intent's text covers its type and target menu; the last field doesn't appear in it.
    EXPECT_EQ((ChangeMenuIntent{InGameMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished, false}).ToString(),
              "Intent : CloseAndOpenAnimationFinished, TargetMenu : InGameMenu");
    // An intent type without a name falls back to its number, while the target menu still prints
    // by name.
    EXPECT_EQ((ChangeMenuIntent{OptionMenu, static_cast<ChangeMenuIntentType>(7), false}).ToString(),
              "Intent : 7, TargetMenu : OptionMenu");
    EXPECT_EQ(ToString(PopupClosingReason::Accept), "Accept");
    // Closing reasons combine like flags, so 6 splits into two names; the same 6 as a popup
    // transition state, on the next line, stays a number.
    EXPECT_EQ(ToString(static_cast<PopupClosingReason>(6)), "Accept, Decline");
    EXPECT_EQ(ToString(static_cast<PopupTransitionState>(6)), "6");
    EXPECT_EQ((PopupState<TestPopup>{PopupClosingReason::Back, PopupTransitionState::Closing, SplashMenu,
                                     TestPopup::ApplicationQuit})
                  .ToString(),
              "From SplashMenu, custom info ApplicationQuit, transition state Closing, closing reason Back");
    // A kind without a text of its own prints as its number.
    EXPECT_EQ((PopupState<int>{}).ToString(),
              "From LoadingMenu, custom info 0, transition state Closed, closing reason NotClosedByUser");
}

}  // namespace
}  // namespace screens
