#pragma once

// Keys of a presenter remote, so that a teacher can run a whole drill away from the mouse: what
// each key stands for. Every front end names its own keys as these and asks the one table.
#include "drill/drill_run.h"

#include <optional>

namespace kazumiru {

// The keys the table knows; Enter stands for both Return and the keypad's Enter.
enum class PresenterKey {
    F11,
    Escape,
    F5,
    Space,
    B,
    Period,
    Left,
    PageUp,
    Right,
    PageDown,
    Enter,
    End,
    M,
    P,
    H,
};

// What a key does without a run that has a use for it.
enum class KeyAction {
    None,
    ToggleFullScreen, // F11
    LeaveFullScreen, // Esc, when full screen
    Start, // F5: スタート
    Pause, // Space, B, period: 一時停止 / 再開
    StepBack, // ←, PageUp: the step back of a pause
    StepOn, // →, PageDown: the step on
    StartOnPanel, // Enter on the display panel: スタート
    PresenterView, // P: 発表者ビュー on and off
    HideControls, // H: 操作ボタンを隠す, in full screen
};

// A key's meaning: for the run (with Shift where it tells), else for the window.
struct KeyMeaning
{
    KeyAction action = KeyAction::None;
    std::optional<RunKey> run;
};

KeyMeaning keyMeaning(PresenterKey key, bool shift);

} // namespace kazumiru
