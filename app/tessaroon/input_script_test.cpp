/*
 * Checks the script reader with a table of good lines, a table of bad lines with their exact
 * messages, and files on disk. Good lines are compared as whole commands and also printed again
 * with Describe, so parsing and printing are held together. The message texts are part of what is
 * tested: rewording one in the parser means changing its row here.
 */
#include "app/tessaroon/input_script.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/testing/temp_folder.h"

namespace tessaroon {
namespace {

using Kind = ScriptCommandKind;

// Fields not set by the caller keep their defaults. As commands are compared field by field, a
// parser that filled a field its command does not use would fail the test.
ScriptCommand Command(Kind kind, int line) {
    ScriptCommand command;
    command.Kind = kind;
    command.Line = line;
    return command;
}

// One line of script, the command it must give, and how Describe prints that command. The printed
// form differs from the text where blanks, comments, quotes or the unit are normalised.
struct GoodLine {
    const char* text;
    ScriptCommand expected;
    const char* described;
};

std::vector<GoodLine> GoodLines() {
    auto tap = Command(Kind::Tap, 1);
    tap.Target = "Popup/GDPR/AcceptButton";
    auto tile = Command(Kind::Tap, 1);
    tile.Target = "Row(Clone)/Left";
    tile.Showing = "1";
    auto named = Command(Kind::Tap, 1);
    named.Target = "Options/Button";
    // One space, though the row below writes two between the words: the reader joins them again
    // with a single one.
    named.Showing = "New game";
    auto screen = Command(Kind::WaitScreen, 1);
    screen.Screen = screens::MenuType::EndGameMenu;
    auto popup = Command(Kind::WaitPopup, 1);
    popup.Popup = screens::PopupType::DownloadAssetBundleDownloadError;
    auto frames = Command(Kind::WaitFrames, 1);
    frames.Frames = 30;
    // The singular unit is accepted on input, but Describe prints "1 frames".
    auto oneFrame = Command(Kind::WaitFrames, 1);
    oneFrame.Frames = 1;
    auto seconds = Command(Kind::WaitSeconds, 1);
    seconds.Seconds = 2.5;
    auto at = Command(Kind::AtFrame, 1);
    at.Frames = 120;
    return {
        {"tap Popup/GDPR/AcceptButton", tap, "tap Popup/GDPR/AcceptButton"},
        {"  \ttap   Popup/GDPR/AcceptButton   # accept the consent", tap, "tap Popup/GDPR/AcceptButton"},
        {"tap Row(Clone)/Left showing 1", tile, "tap Row(Clone)/Left showing \"1\""},
        {"tap Options/Button showing \"New  game\"", named, "tap Options/Button showing \"New game\""},
        {"back", Command(Kind::Back, 1), "back"},
        {"back\r", Command(Kind::Back, 1), "back"},
        {"wait screen EndGameMenu", screen, "wait screen EndGameMenu"},
        {"wait popup DownloadAssetBundleDownloadError", popup, "wait popup DownloadAssetBundleDownloadError"},
        {"wait 30 frames", frames, "wait 30 frames"},
        {"wait 1 frame", oneFrame, "wait 1 frames"},
        {"wait 2.5 seconds", seconds, "wait 2.5 seconds"},
        {"at frame 120", at, "at frame 120"},
    };
}

TEST(InputScript, ReadsEveryKindOfCommand) {
    for (const GoodLine& row : GoodLines()) {
        SCOPED_TRACE(row.text);
        const InputScript script = ParseInputScript(row.text, "play.txt");
        // An assertion, not an expectation, because the next lines index the first command. It
        // ends the whole test, so later rows are not tried after such a failure.
        ASSERT_EQ(script.Commands.size(), 1u);
        EXPECT_EQ(script.Commands[0], row.expected);
        EXPECT_EQ(Describe(script.Commands[0]), row.described);
    }
}

TEST(InputScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    // The lines are 1 a comment, 2 empty, 3 blanks, 4 the wait, 5 a comment, 6 the tap. Skipped
    // lines must still be counted, or messages would point to the wrong place.
    const InputScript script =
        ParseInputScript("# the first level\n\n   \nwait screen SplashMenu\n# tap it\ntap Level/1\n", "play.txt");
    ASSERT_EQ(script.Commands.size(), 2u);
    EXPECT_EQ(script.Commands[0].Line, 4);
    EXPECT_EQ(script.Commands[1].Line, 6);
    EXPECT_EQ(script.Where(script.Commands[1]), "play.txt:6: ");
    // An empty text is a valid script with no commands, not an error.
    EXPECT_TRUE(ParseInputScript("", "empty.txt").Commands.empty());
}

TEST(InputScript, RefusesABadLineNamingFileLineAndFault) {
    struct BadLine {
        const char* text;
        const char* message;
    };
    // Several rows guard one particular check: "wait popup 3" the refusal of bare digits as a
    // name, "wait nan seconds" the test for finite numbers, and the twenty nines a number that
    // does not fit 64 bits.
    const BadLine rows[] = {
        {"jump", "play.txt:2: unknown command \"jump\" (known: tap, back, wait, at)"},
        {"tap",
         "play.txt:2: tap takes one identifier of a scene object (tap Splash/PlayButton), or a path and the text it "
         "shows (tap Row(Clone)/Left showing 1)"},
        {"tap A B",
         "play.txt:2: tap takes one identifier of a scene object (tap Splash/PlayButton), or a path and the text it "
         "shows (tap Row(Clone)/Left showing 1)"},
        {"tap A showing",
         "play.txt:2: tap takes one identifier of a scene object (tap Splash/PlayButton), or a path and the text it "
         "shows (tap Row(Clone)/Left showing 1)"},
        {"tap A showing \"\"", "play.txt:2: tap ... showing takes the text the object shows, not an empty one"},
        {"back now", "play.txt:2: back takes nothing after it"},
        {"wait", "play.txt:2: wait takes \"screen NAME\", \"popup NAME\", \"N frames\" or \"S seconds\""},
        {"wait screen Splash", "play.txt:2: no screen is named \"Splash\" (SplashMenu, InGameMenu, EndGameMenu, ...)"},
        {"wait popup Consent", "play.txt:2: no popup is named \"Consent\" (GDPR, ApplicationQuit, ...)"},
        {"wait popup 3", "play.txt:2: no popup is named \"3\" (GDPR, ApplicationQuit, ...)"},
        {"wait 0 frames", "play.txt:2: wait takes a whole number of frames from 1, not \"0\""},
        {"wait 1.5 frames", "play.txt:2: wait takes a whole number of frames from 1, not \"1.5\""},
        {"wait -2 seconds", "play.txt:2: wait takes a number of seconds above 0, not \"-2\""},
        {"wait nan seconds", "play.txt:2: wait takes a number of seconds above 0, not \"nan\""},
        {"wait 3 minutes",
         "play.txt:2: wait takes \"screen NAME\", \"popup NAME\", \"N frames\" or \"S seconds\", not \"3\" "
         "\"minutes\""},
        {"at 5", "play.txt:2: at takes \"frame N\" (at frame 120)"},
        {"at frame 0", "play.txt:2: at frame takes a frame number from 1, not \"0\""},
        {"at frame 99999999999999999999",
         "play.txt:2: at frame takes a frame number from 1, not "
         "\"99999999999999999999\""},
    };
    for (const BadLine& row : rows) {
        SCOPED_TRACE(row.text);
        // The good first line is not enough: a bad line anywhere refuses the whole script.
        try {
            (void)ParseInputScript(std::string("back\n") + row.text + "\nback\n", "play.txt");
            // Reached only when the parser returned instead of throwing. An exception of another
            // type is not caught below and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

TEST(InputScript, LoadsAFileAndNamesOneThatCannotBeRead) {
    engine::TempFolder folder;
    const std::string path = folder.WriteFile("play.txt", "wait 2 frames\nback\n");
    const InputScript script = LoadInputScript(path);
    EXPECT_EQ(script.Name, path);
    EXPECT_EQ(script.Commands.size(), 2u);

    // Nothing is written under this name in the fresh folder, so opening it must fail. The message
    // starts with the path and has no line number, as no line was read.
    const std::string missing = (std::filesystem::path(folder.Path()) / "missing.txt").string();
    try {
        (void)LoadInputScript(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), missing + ": the input script cannot be read");
    }
}

// Reads the real script from the folder the build passes in TESS_SCRIPTS_DIR. It proves that every
// line parses, including the names of screens and popups, but does not play the script.
TEST(InputScript, TheShippedScriptIsValid) {
    const InputScript script = LoadInputScript(std::string(TESS_SCRIPTS_DIR) + "/play-first-level.txt");
    EXPECT_FALSE(script.Commands.empty());
}

}  // namespace
}  // namespace tessaroon
