#include "platform/engine/paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets (or, with std::nullopt, removes) an environment variable for a test scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(previous_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> previous_;
};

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
        try {
            engine::Paths::Join("/data/app", c.name);
            ADD_FAILURE() << "accepted";
        } catch (const engine::PathRefusedError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
            EXPECT_THAT(error.what(), HasSubstr("\"/data/app\""));
        }
    }
    try {
        engine::Paths::Join("/data/app", std::string("a\0b", 3));
    } catch (const engine::PathRefusedError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"a\\x00b\""));
    }
    EXPECT_THROW(engine::Paths::Join("", "a.json"), engine::PathRefusedError);
}

TEST(PathsJoin, KeepsNamesInsideTheFolder) {
    using engine::Paths;
    EXPECT_EQ(Paths::Join("/data/app", "userSaveData2.json"), "/data/app/userSaveData2.json");
    EXPECT_EQ(Paths::Join("/data/app/", "a.json"), "/data/app/a.json");
    EXPECT_EQ(Paths::Join("/content", "Configuration/gameConfiguration.json"),
              "/content/Configuration/gameConfiguration.json");
    // Dots inside a part are ordinary characters.
    EXPECT_EQ(Paths::Join("/data", "..hidden"), "/data/..hidden");
    EXPECT_EQ(Paths::Join("/data", "a..b/c...json"), "/data/a..b/c...json");
    EXPECT_EQ(Paths::Join("/data", "./animals.bundle"), "/data/./animals.bundle");
}

TEST(PathsPersistentData, DefaultsToTheUserDataFolder) {
    engine::TempFolder home;
    const ScopedEnvironment homeVariable("HOME", home.Path());
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", home.Path() + "/xdg");
        EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/xdg/tessaroon");
    }
    {
        // A relative data home is not a valid setting and is passed over.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/xdg");
        EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/.local/share/tessaroon");
    }
    const ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(engine::Paths::DefaultPersistentDataFolder(), home.Path() + "/.local/share/tessaroon");

    const auto previous = engine::Paths::SetPersistentDataFolder(std::nullopt);
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), home.Path() + "/.local/share/tessaroon");
    EXPECT_TRUE(fs::is_directory(home.Path() + "/.local/share/tessaroon"));
    engine::Paths::SetPersistentDataFolder(previous);
}

TEST(PathsPersistentData, SettingIsCreatedWhenAskedForAndScopesRestoreThePreviousOne) {
    engine::TempFolder root;
    const std::string deep = root.Path() + "/a/b";
    const auto previous = engine::Paths::SetPersistentDataFolder(deep + "/");
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), deep);
    EXPECT_TRUE(fs::is_directory(deep));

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
    EXPECT_EQ(engine::Paths::SetPersistentDataFolder(previous), deep);
}

TEST(PathsReadOnlyAssets, SettingThenEnvironmentThenBesideTheExecutable) {
    const auto previous = engine::Paths::SetReadOnlyAssetsFolder(std::nullopt);
    {
        const ScopedEnvironment contentDir("TESS_CONTENT_DIR", std::nullopt);
        const fs::path executable = fs::read_symlink("/proc/self/exe");
        EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), (executable.parent_path() / "content").string());
    }
    const ScopedEnvironment contentDir("TESS_CONTENT_DIR", "/opt/tessaroon/content");
    EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), "/opt/tessaroon/content");
    EXPECT_FALSE(fs::exists("/opt/tessaroon/content"));  // read-only: asking for it creates nothing
    {
        const engine::ScopedTempAssetsFolder assets;
        EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), assets.Path());
    }
    EXPECT_EQ(engine::Paths::ReadOnlyAssetsFolder(), "/opt/tessaroon/content");
    engine::Paths::SetReadOnlyAssetsFolder(previous);
}

}  // namespace
