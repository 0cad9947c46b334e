/*
 * Checks three small device services: haptic feedback, opening addresses and the share sheet. Each
 * is driven directly, then its own record is compared in order. Refused or late requests must
 * leave no trace or do no harm.
 */
#include <gtest/gtest.h>

#include "platform/sdk/haptics.h"
#include "platform/sdk/share_sheet.h"
#include "platform/sdk/url_opener.h"

namespace sdk {
namespace {

TEST(SdkHaptics, PlaysTheSevenKindsAndRefusesOthers) {
    Haptics haptics;
    haptics.Haptic(HapticTypes::Selection);
    haptics.Haptic(HapticTypes::HeavyImpact);
    // Values cast from outside the enumeration must throw. The comparisons below then show that
    // neither refused call reached the played list or the call record.
    EXPECT_THROW(haptics.Haptic(static_cast<HapticTypes>(7)), std::invalid_argument);
    EXPECT_THROW(haptics.Haptic(static_cast<HapticTypes>(-1)), std::invalid_argument);
    EXPECT_EQ(haptics.Played(), (std::vector<HapticTypes>{HapticTypes::Selection, HapticTypes::HeavyImpact}));
    EXPECT_EQ(haptics.Calls(), (std::vector<SdkCall>{{"Haptic", {"Selection"}}, {"Haptic", {"HeavyImpact"}}}));
}

TEST(SdkUrlOpener, RecordsTheAddressesInOrder) {
    UrlOpener opener;
    opener.OpenURL("https://example.com/privacy");
    opener.OpenURL("mailto:support@example.com?subject=Hi&body=");
    EXPECT_EQ(opener.OpenedUrls(),
              (std::vector<std::string>{"https://example.com/privacy", "mailto:support@example.com?subject=Hi&body="}));
    // The program's shared opener accepts the address but keeps no list of it.
    UrlOpener::DefaultInstance()->OpenURL("https://example.com");
    EXPECT_TRUE(UrlOpener::DefaultInstance()->OpenedUrls().empty());
}

TEST(SdkShareSheet, AShownRequestCarriesItsSubjectAndText) {
    auto sheet = std::make_shared<ShareSheet>();
    // Each step of the chain is recorded as its own call, and Share repeats the collected subject
    // and text. The line break must arrive unchanged.
    sheet->Create().SetSubject("Let's play").SetText("Join me\nnow").Share();
    EXPECT_EQ(sheet->Shown(), (std::vector<SharedContent>{{"Let's play", "Join me\nnow"}}));
    EXPECT_EQ(sheet->Calls(), (std::vector<SdkCall>{{"Create", {}},
                                                    {"SetSubject", {"Let's play"}},
                                                    {"SetText", {"Join me\nnow"}},
                                                    {"Share", {"Let's play", "Join me\nnow"}}}));
    // The request is held in a variable so that it outlives the sheet. No expectation follows: the
    // test passes if the late calls simply return.
    ShareSheet::Request late = sheet->Create();
    sheet.reset();
    late.SetText("gone").Share();  // the sheet is gone: nothing happens
}

}  // namespace
}  // namespace sdk
