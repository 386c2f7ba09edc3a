#pragma once

// The window as the teacher left it, as a value: what a start from the menu entry comes back
// to. Read from and written to the text of a settings file (INI: "[section]" and "key=value"
// lines in UTF-8); the front end keeps the file where its platform keeps such files. Reading
// never fails: a damaged or foreign file gives the defaults, a value out of range its own.
#include "drill/choice_lists.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kazumiru {

// How the window stands on the screen.
enum class WindowShow { Normal, Maximized, FullScreen };

// The window's client area on the desktop, in pixels; its size when not maximised or full
// screen, so that leaving either brings it back.
struct WindowPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace &) const = default;
};

// How worksheets are set ("プリントの組み方").
enum class PrintLayout { Textbook, Panel };

struct Settings
{
    int grade = startGrade; // Option2(grade)
    // The folder that holds the grade folders; empty: the one the start gives (the library).
    std::u16string folder;
    std::u16string file; // the problem file loaded, absolute; empty: none
    int speed = startSpeedOption; // Option1(speed)
    bool answers = true; // 答えあり
    bool quiet = false; // 音なし
    std::u16string count = u"すべて"; // the count box's text
    int answerTime = startAnswerTime; // answerTimeChoices[answerTime]
    bool endCard = true; // "おわり" after a run
    WindowShow show = WindowShow::Normal;
    std::optional<WindowPlace> place; // none: the design's size, where the desktop puts it
    PrintLayout printLayout = PrintLayout::Textbook;
    bool textbookView = false; // the panel's sides set as a textbook ("教科書体で表示")

    bool operator==(const Settings &) const = default;
};

// A settings file larger than this is no settings file of ours: it is not read at all.
inline constexpr std::size_t maxSettingsBytes = 64 * 1024;
// The longest count text and path kept; a longer one is taken as damage to that value.
inline constexpr std::size_t maxCountLength = 32;
inline constexpr std::size_t maxPathLength = 4096;
// A window's side, in pixels, that any screen could show.
inline constexpr int minWindowSide = 100;
inline constexpr int maxWindowSide = 16384;
inline constexpr int maxWindowOffset = 65536; // of the window's corner from the desktop's

struct SettingsRead
{
    Settings settings;
    // The file could not be read as settings (not UTF-8 text, a line that is neither a section
    // nor a value, too large): every setting has its default.
    bool damaged = false;
    int rejected = 0; // values that were out of range or unreadable and gave their default
};

// The settings a file's bytes hold. Unknown sections and keys are passed over (a later
// version's, another program's), so a foreign file gives the defaults.
SettingsRead parseSettings(std::string_view bytes);

// The file's text for these settings; parseSettings gives them back exactly.
std::string settingsText(const Settings &settings);

} // namespace kazumiru
