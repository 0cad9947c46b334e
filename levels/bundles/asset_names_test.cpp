#include <gtest/gtest.h>

#include <string>

#include "levels/bundles/asset_names.h"
#include "levels/bundles/bundle_address.h"
#include "levels/testing/level_fixtures.h"

namespace levels {
namespace {

TEST(LevelsAssetNames, NamesOfABundlesAssetsFollowFromTheLevelRecord) {
    struct Case {
        std::string sculpture, baked, marker;
    };
    for (const Case& c :
         {Case{"Statue.mesh", "Statue.asset", "tex-statue."}, Case{"Statue", "Statue.asset", "tex-statue."},
          Case{"vase.obj", "vase.asset", "tex-vase."}, Case{"a.b.obj", "a.b.asset", "tex-a.b."},
          Case{"Trailing.", "Trailing.asset", "tex-trailing."}}) {
        EXPECT_EQ(AssetNames::BakedDataName(c.sculpture), c.baked) << c.sculpture;
        EXPECT_EQ(AssetNames::TextureMarker(c.sculpture), c.marker) << c.sculpture;
    }
    EXPECT_EQ(AssetNames::PreviewSpriteName("statue.preview.png"), "statue");
    EXPECT_EQ(AssetNames::PreviewSpriteName("statue"), "statue");
    EXPECT_EQ(AssetNames::PreviewSpriteName(".png"), "");

    EXPECT_EQ(AssetNames::BaseName("levels/legends_01.json"), "legends_01");
    EXPECT_EQ(AssetNames::BaseName("a.b/c"), "c");
    EXPECT_EQ(AssetNames::BaseName("atlas.png"), "atlas");
    EXPECT_EQ(AssetNames::BaseName("x/y.tar.gz"), "y.tar");
    EXPECT_EQ(AssetNames::BaseName("noextension"), "noextension");

    EXPECT_EQ(AssetNames::BundleKeyOfCategory("Animals"), "animals");
    EXPECT_EQ(AssetNames::PlatformFolder(), "Android");
}

TEST(LevelsAssetNames, ACategoryIdOrKeyThatCannotNameAFileIsRefused) {
    for (const std::string good : {"animals", "Legends", "a-b_c9"})
        EXPECT_TRUE(AssetNames::IsValidBundleKey(good)) << good;
    for (const std::string& bad :
         {std::string(""), std::string("../x"), std::string("a/b"), std::string(".."), std::string("a\0b", 3),
          std::string("a b"), std::string("é"), std::string("a.b"), std::string("a\\b"), std::string(129, 'a')}) {
        EXPECT_FALSE(AssetNames::IsValidBundleKey(bad)) << bad;
        EXPECT_THROW(AssetNames::CheckBundleKey(bad), BundleKeyError) << bad;
    }
    try {
        AssetNames::BundleKeyOfCategory("../Secrets");
        FAIL();
    } catch (const BundleKeyError& error) {
        EXPECT_STREQ(error.what(), "The bundle key \"../secrets\" may hold only letters, digits, '-' and '_'");
    }
    EXPECT_THROW(BundleAddress::BundleUrl("https://h/assetbundles-1/", "a/../b"), BundleKeyError);
}

TEST(LevelsBundleAddress, TheAddressIsBuiltFromTheBaseWithOrWithoutItsSlash) {
    EXPECT_EQ(BundleAddress::VersionedBasePath("https://cdn.test/base/", "1"), "https://cdn.test/base/assetbundles-1/");
    EXPECT_EQ(BundleAddress::VersionedBasePath("https://cdn.test/base", "1"), "https://cdn.test/base/assetbundles-1/");
    EXPECT_EQ(BundleAddress::BundleUrl(BundleAddress::VersionedBasePath("https://cdn.test/base", "1"), "animals"),
              "https://cdn.test/base/assetbundles-1/Android/animals");
    EXPECT_EQ(BundleAddress::VersionedBasePath("HTTPS://cdn.test:8443", "12"),
              "HTTPS://cdn.test:8443/assetbundles-12/");
}

TEST(LevelsBundleAddress, AnAddressThatIsNotPlainHttpsOrAVersionThatIsNotANumberIsRefused) {
    for (const std::string bad :
         {"http://cdn.test/", "ftp://cdn.test/", "file:///etc/", "cdn.test/base/", "https://", "https:///x",
          "https://user:secret@cdn.test/", "https://cdn.test/a?key=1", "https://cdn.test/a#f",
          "https://cdn.test/%2e%2e/", "https://cdn.test/../x", "https://cdn.test/./x", "https://cdn.test/a b",
          "https://cdn.test:port/", "https://cdn.test:/", "https://[::1/", "https://cdn.test/a\\b",
          "http://127.0.0.1:80/"}) {
        EXPECT_THROW(BundleAddress::VersionedBasePath(bad, "1"), BundleAddressError) << bad;
    }
    for (const std::string bad : {"", "1.0", "-1", "1e3", " 1", "abc", "1234567890", "٣"})
        EXPECT_THROW(BundleAddress::VersionedBasePath("https://cdn.test/", bad), BundleAddressError) << bad;
    try {
        BundleAddress::VersionedBasePath("https://user:secret@cdn.test/", "1");
        FAIL();
    } catch (const BundleAddressError& error) {
        // The address itself is not repeated: it may hold a secret.
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
    }
}

TEST(LevelsBundleAddress, PlainHttpIsAllowedOnlyToLoopbackAndOnlyByTheTestSetting) {
    EXPECT_FALSE(BundleAddress::LoopbackHttpAllowed());
    EXPECT_THROW(BundleAddress::VersionedBasePath("http://127.0.0.1:8080/", "1"), BundleAddressError);
    testing::ScopedLoopbackHttpAllowed allowed;
    for (const std::string loopback : {"http://127.0.0.1:8080/", "http://localhost/b", "http://[::1]:9/"})
        EXPECT_NO_THROW(BundleAddress::VersionedBasePath(loopback, "1")) << loopback;
    for (const std::string remote : {"http://cdn.test/", "http://127.0.0.2/", "http://10.0.0.1/"})
        EXPECT_THROW(BundleAddress::VersionedBasePath(remote, "1"), BundleAddressError) << remote;
}

}  // namespace
}  // namespace levels
