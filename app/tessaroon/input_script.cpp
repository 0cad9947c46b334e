/*
 * Turns the text of an input script into a list of commands, and a command back into one line of
 * text. ParseInputScript cuts the text into lines, drops comments and hands the words of each
 * remaining line to a LineReader, which picks the command by its first word and checks what
 * follows. LoadInputScript does the same for a file's content. A refusal is thrown as an
 * InputScriptError, so a caller gets a whole script or none. Describe is the way back, for
 * messages and the journal.
 */
#include "app/tessaroon/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tessaroon {
namespace {

// Splits at runs of spaces and tabs. The words are views into the line, so they may be used only
// while the script's text is alive; Read copies what a command keeps.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        // Blanks at the end of a line lead here with nothing collected. An empty word would make
        // "back " two words long, and Read would refuse it.
        if (at > begin)
            words.push_back(line.substr(begin, at - begin));
    }
    return words;
}

// The whole word must be the number. from_chars stops at the first character it cannot use, so
// "1.5" ends at the dot and is refused by the comparison with the word's end; a number too large
// for 64 bits comes back as an error.
std::optional<std::int64_t> WholeNumber(std::string_view word) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<double> Number(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also accepts "nan" and "inf". NaN would slip through the "<= 0.0" test in
    // ReadWait, since comparisons with it are false, so it has to be stopped here.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The enumerations print their names; a name is read back by trying each value the printer names.
std::optional<screens::MenuType> ScreenNamed(std::string_view name) {
    // Tries the single bits 2, 4, 8 up to 512. A screen whose value is not one of these cannot be
    // named in a script, so a new one beyond 512 needs a higher limit.
    for (std::int32_t bit = 2; bit <= 512; bit <<= 1) {
        const auto menu = static_cast<screens::MenuType>(bit);
        if (screens::ToString(menu) == name)
            return menu;
    }
    return std::nullopt;
}

// Popup values run one by one, unlike the bits of the screens; a popup above 64 would not be
// found.
std::optional<screens::PopupType> PopupNamed(std::string_view name) {
    for (std::int32_t value = 1; value <= 64; ++value) {
        const auto kind = static_cast<screens::PopupType>(value);
        const std::string text = screens::ToString(kind);
        // A text that is just the value's digits does not count as a name, so "wait popup 3" is
        // refused even if the printer gives "3" for that value.
        if (text != std::to_string(value) && text == name)
            return kind;
    }
    return std::nullopt;
}

std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Reads the words of one line. It is made anew for each line so that Fail can put the place, such
// as "play.txt:2: ", before every message.
class LineReader {
public:
    LineReader(const std::string& name, int line) : prefix_(name + ":" + std::to_string(line) + ": ") {}

    // Never returns, and the callers rely on it: the code after a failed check reads optionals
    // that must hold a value by then.
    [[noreturn]] void Fail(const std::string& what) const { throw InputScriptError(prefix_ + what); }

    // Needs at least one word, which ParseInputScript ensures by skipping empty lines.
    ScriptCommand Read(const std::vector<std::string_view>& words, int line) const {
        ScriptCommand command;
        command.Line = line;
        const std::string_view verb = words[0];
        if (verb == "tap") {
            if (words.size() == 2) {
                command.Target = std::string(words[1]);
            } else if (words.size() >= 4 && words[2] == "showing") {
                command.Target = std::string(words[1]);
                // With four words or more the text may itself contain blanks. "tap A showing" has
                // only three, matches neither form and is refused.
                command.Showing = ShownText(words);
            } else {
                Fail(
                    "tap takes one identifier of a scene object (tap Splash/PlayButton), or a path and the text "
                    "it shows (tap Row(Clone)/Left showing 1)");
            }
            command.Kind = ScriptCommandKind::Tap;
        } else if (verb == "back") {
            if (words.size() != 1)
                Fail("back takes nothing after it");
            command.Kind = ScriptCommandKind::Back;
        } else if (verb == "wait") {
            ReadWait(words, command);
        } else if (verb == "at") {
            if (words.size() != 3 || words[1] != "frame")
                Fail("at takes \"frame N\" (at frame 120)");
            const auto frame = WholeNumber(words[2]);
            if (!frame || *frame < 1)
                Fail("at frame takes a frame number from 1, not " + Quoted(words[2]));
            command.Kind = ScriptCommandKind::AtFrame;
            command.Frames = *frame;
        } else {
            Fail("unknown command " + Quoted(verb) + " (known: tap, back, wait, at)");
        }
        return command;
    }

private:
    // The words after "showing", one space apart; quotes around them are taken off ("New game").
    std::string ShownText(const std::vector<std::string_view>& words) const {
        std::string text;
        // The text begins at the fourth word, after "tap", the path and "showing". Since the line
        // is already split, inner runs of blanks shrink to one space: "New  game" becomes "New
        // game".
        for (std::size_t i = 3; i < words.size(); ++i) {
            if (!text.empty())
                text += ' ';
            text += words[i];
        }
        // A lone quote mark is both front and back; the size test keeps it as the text to look
        // for.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        if (text.empty())
            Fail("tap ... showing takes the text the object shows, not an empty one");
        return text;
    }

    // The second word is tested for "screen" and "popup" before the third is read as a unit, so
    // "wait screen frames" is refused as an unknown screen name, not as a bad number.
    void ReadWait(const std::vector<std::string_view>& words, ScriptCommand& command) const {
        if (words.size() != 3)
            Fail("wait takes \"screen NAME\", \"popup NAME\", \"N frames\" or \"S seconds\"");
        if (words[1] == "screen") {
            const auto screen = ScreenNamed(words[2]);
            if (!screen)
                Fail("no screen is named " + Quoted(words[2]) + " (SplashMenu, InGameMenu, EndGameMenu, ...)");
            command.Kind = ScriptCommandKind::WaitScreen;
            command.Screen = *screen;
        } else if (words[1] == "popup") {
            const auto popup = PopupNamed(words[2]);
            if (!popup)
                Fail("no popup is named " + Quoted(words[2]) + " (GDPR, ApplicationQuit, ...)");
            command.Kind = ScriptCommandKind::WaitPopup;
            command.Popup = *popup;
        } else if (words[2] == "frames" || words[2] == "frame") {
            const auto frames = WholeNumber(words[1]);
            if (!frames || *frames < 1)
                Fail("wait takes a whole number of frames from 1, not " + Quoted(words[1]));
            command.Kind = ScriptCommandKind::WaitFrames;
            command.Frames = *frames;
        } else if (words[2] == "seconds" || words[2] == "second") {
            const auto seconds = Number(words[1]);
            if (!seconds || *seconds <= 0.0)
                Fail("wait takes a number of seconds above 0, not " + Quoted(words[1]));
            command.Kind = ScriptCommandKind::WaitSeconds;
            command.Seconds = *seconds;
        } else {
            Fail("wait takes \"screen NAME\", \"popup NAME\", \"N frames\" or \"S seconds\", not " + Quoted(words[1]) +
                 " " + Quoted(words[2]));
        }
    }

    std::string prefix_;
};

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& name) {
    InputScript script;
    script.Name = name;
    int line = 0;
    std::size_t at = 0;
    // "<=" lets an empty text or the end after a last newline count as one more, empty line, which
    // is then skipped. A last line without a newline is read like the others.
    while (at <= text.size()) {
        // find gives npos when no newline is left; min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        at = end + 1;
        ++line;
        // The cut is made before the words are split and ignores quotes, so neither a path nor a
        // shown text can contain '#'.
        if (const std::size_t hash = content.find('#'); hash != std::string_view::npos)
            content = content.substr(0, hash);
        // Files are read in binary, so Windows line ends leave a '\r' here. Words does not treat
        // it as a blank, and "back\r" would be an unknown command.
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        const auto words = Words(content);
        if (words.empty())
            continue;
        script.Commands.push_back(LineReader(name, line).Read(words, line));
    }
    return script;
}

InputScript LoadInputScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputScriptError(path + ": the input script cannot be read");
    std::ostringstream text;
    // An empty file marks only the string stream as failed, not the file, so it loads as a script
    // without commands.
    text << file.rdbuf();
    if (file.bad())
        throw InputScriptError(path + ": the input script cannot be read");
    return ParseInputScript(text.str(), path);
}

std::string Describe(const ScriptCommand& command) {
    switch (command.Kind) {
        case ScriptCommandKind::Tap:
            return "tap " + command.Target + (command.Showing.empty() ? "" : " showing \"" + command.Showing + "\"");
        case ScriptCommandKind::Back:
            return "back";
        case ScriptCommandKind::WaitScreen:
            return "wait screen " + screens::ToString(command.Screen);
        case ScriptCommandKind::WaitPopup:
            return "wait popup " + screens::ToString(command.Popup);
        case ScriptCommandKind::WaitFrames:
            // The unit is plural for 1 as well; ReadWait accepts "1 frames", so the line can still
            // be read back.
            return "wait " + std::to_string(command.Frames) + " frames";
        case ScriptCommandKind::WaitSeconds: {
            // A stream prints 2.5 as "2.5", where std::to_string would give "2.500000".
            std::ostringstream text;
            text << "wait " << command.Seconds << " seconds";
            return text.str();
        }
        case ScriptCommandKind::AtFrame:
            return "at frame " + std::to_string(command.Frames);
    }
    return {};
}

}  // namespace tessaroon
