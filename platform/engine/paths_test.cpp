/*
 * Checks how names are joined to a folder and how the writable and the shipped-data folders are
 * chosen. The join tests work on text alone, so their folders need not exist. The folder tests put
 * environment variables and the process-wide settings into scoped objects, then ask for the folder
 * and compare it with the expected source. Their order of declaration matters: an inner scope must
 * end before the outer setting is checked again.
 */
#include "platform/engine/paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_process.h"
#include "platform/engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The name is a std::string so that it can hold an embedded NUL; the reason is only a part of the
// expected message.
struct RefusedCase {
    std::string name;
    std::string reason;
};

TEST(PathsJoin, RefusesNamesThatDoNotNameAFileInsideTheFolder) {
    const RefusedCase cases[] = {
        {"", "the name is empty"},
        {"/etc/passwd", "an absolute path"},
        {"//etc", "an absolute path"},
        {"..", "\"..\" would leave the folder"},
        {"../userSaveData2.json", "\"..\" would leave the folder"},
        {"bundles/../../x", "\"..\" would leave the folder"},
        {"bundles/..", "\"..\" would leave the folder"},
        {"..\\x", "backslashes are not allowed"},
        {std::string("a\0b", 3), "NUL characters are not allowed"},
        {".", "the name is the folder itself"},
        {"./", "the name is the folder itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_THROW would not give access to the message, so the exception is caught by hand. A
        // name that is accepted reaches ADD_FAILURE, which records the failure and lets the
        // remaining cases run.
        try {
            engine::Paths::Join("/data/app", c.name);
            ADD_FAILURE() << "accepted";
        } catch (const engine::PathRefusedError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
            EXPECT_THAT(error.what(), HasSubstr("\"/data/app\""));
        }
    }
    // The table already covers the refusal of this name; here only its spelling in the message
    // matters. what() is a C string, so a raw NUL would cut the text short, and the name has to
    // appear escaped.
    try {
        engine::Paths::Join("/data/app", std::string("a\0b", 3));
    } catch (const engine::PathRefusedError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"a\\x00b\""));
    }
    // An empty folder is refused even with a good name: plain joining could otherwise give
    // "/a.json", at the root of the file system.
    EXPECT_THROW(engine::Paths::Join("", "a.json"), engine::PathRefusedError);
}

TEST(PathsJoin, KeepsNamesInsideTheFolder) {
    using engine::Paths;
    EXPECT_EQ(Paths::Join("/data/app", "userSaveData2.json"), "/data/app/userSaveData2.json");
    // A slash at the end of the folder must not be doubled in the result.
    EXPECT_EQ(Paths::Join("/data/app/", "a.json"), "/data/app/a.json");
    EXPECT_EQ(Paths::Join("/content", "Configuration/gameConfiguration.json"),
              "/content/Configuration/gameConfiguration.json");
    // Dots inside a part are ordinary characters.
    EXPECT_EQ(Paths::Join("/data", "..hidden"), "/data/..hidden");
    EXPECT_EQ(Paths::Join("/data", "a..b/c...json"), "/data/a..b/c...json");
    // A "." part is kept as written. It is refused only when nothing else is left to name, as with
    // "." and "./" above.
    EXPECT_EQ(Paths::Join("/data", "./animals.bundle"), "/data/./animals.bundle");
}

TEST(PathsPersistentData, DefaultsToTheUserDataFolder) {
    // Declared before the variable that names it, so the folder outlives that variable's scope.
    engine::TempFolder home;
    const engine::ScopedEnvironmentVariable homeVariable("HOME", home.Path());
    {
        const engine::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home.Path() + "/xdg");
        EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/xdg/tessaroon");
    }
    {
        // A relative data home is not a valid setting and is passed over.
        const engine::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", "relative/xdg");
        EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/.local/share/tessaroon");
    }
    // Without this, a data home set on the machine running the test would decide the result
    // instead of HOME.
    const engine::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/.local/share/tessaroon");

    // With no setting in force, the getter must both choose the default and create it, including
    // the parents .local and share.
    const engine::ScopedDataFolder defaultFolder(std::nullopt);
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), home.Path() + "/.local/share/tessaroon");
    EXPECT_TRUE(fs::is_directory(home.Path() + "/.local/share/tessaroon"));
}

TEST(PathsPersistentData, SettingIsCreatedWhenAskedForAndScopesRestoreThePreviousOne) {
    engine::TempFolder root;
    const std::string deep = root.Path() + "/a/b";
    // The slash at the end is deliberate: the expectations below compare with the path without it,
    // so they also prove that the setting is normalised.
    const engine::ScopedDataFolder data(deep + "/");
    // Storing the setting creates nothing; the folder and its parent "a" appear only with the
    // getter call that follows.
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), deep);
    EXPECT_TRUE(fs::is_directory(deep));

    // Kept outside the block so that the path can still be checked once the temporary folder
    // object is gone.
    std::string innerPath;
    {
        const engine::ScopedTempDataFolder inner;
        innerPath = inner.Path();
        EXPECT_EQ(engine::Paths::PersistentDataFolder(), innerPath);
        inner.WriteFile("sub/file.json", "{}");
        EXPECT_TRUE(fs::is_regular_file(innerPath + "/sub/file.json"));
    }
    EXPECT_FALSE(fs::exists(innerPath));
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), deep);
    // The setter hands back the setting it replaces, normalised; the scope above restores the one before.
    EXPECT_EQ(engine::Paths::SetPersistentDataFolder(deep), deep);
}

TEST(PathsReadOnlyAssets, SettingThenEnvironmentThenBesideTheExecutable) {
    // Clears any setting for the whole test, since a setting would win over both the environment
    // and the executable's place.
    const engine::ScopedAssetsFolder defaultFolder(std::nullopt);
    {
        const engine::ScopedEnvironmentVariable contentDir("TESS_CONTENT_DIR", std::nullopt);
        // On Linux this link leads to the running program, so the expected folder does not depend
        // on the working folder.
        const fs::path executable = fs::read_symlink("/proc/self/exe");
        EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), (executable.parent_path() / "content").string());
    }
    const engine::ScopedEnvironmentVariable contentDir("TESS_CONTENT_DIR", "/opt/tessaroon/content");
    EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), "/opt/tessaroon/content");
    EXPECT_FALSE(fs::exists("/opt/tessaroon/content"));  // read-only: asking for it creates nothing
    {
        // The variable is still set here, so this shows that a setting takes precedence over it.
        const engine::ScopedTempAssetsFolder assets;
        EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), assets.Path());
    }
    // The end of the inner scope brings back the empty setting, and the variable decides again.
    EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), "/opt/tessaroon/content");
}

}  // namespace
