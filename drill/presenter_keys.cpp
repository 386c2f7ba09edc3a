/*
 * Maps a remote's key to what it means, through one table searched row by row. A row carries two
 * meanings side by side, the run's key and the window's action, and keyMeaning returns both,
 * leaving the choice between them to the caller.
 */
#include "drill/presenter_keys.h"

#include <array>

namespace kazumiru {

namespace {

struct KeyRow
{
    PresenterKey key;
    KeyAction action;
    std::optional<RunKey> run;
    // Has to be filled even where Shift changes nothing, since keyMeaning does not fall back on
    // run: Left repeats Back, while M gives ManualRandom.
    std::optional<RunKey> runWithShift;
};

// The run's keys: →, PageDown, Enter next; ←, PageUp back; End; M (with Shift: random order).
constexpr std::array keyTable = {
    KeyRow {PresenterKey::F11, KeyAction::ToggleFullScreen, {}, {}},
    KeyRow {PresenterKey::Escape, KeyAction::LeaveFullScreen, {}, {}},
    KeyRow {PresenterKey::F5, KeyAction::Start, {}, {}},
    KeyRow {PresenterKey::Space, KeyAction::Pause, {}, {}},
    KeyRow {PresenterKey::B, KeyAction::Pause, {}, {}},
    KeyRow {PresenterKey::Period, KeyAction::Pause, {}, {}},
    KeyRow {PresenterKey::Left, KeyAction::StepBack, RunKey::Back, RunKey::Back},
    KeyRow {PresenterKey::PageUp, KeyAction::StepBack, RunKey::Back, RunKey::Back},
    KeyRow {PresenterKey::Right, KeyAction::StepOn, RunKey::Next, RunKey::Next},
    KeyRow {PresenterKey::PageDown, KeyAction::StepOn, RunKey::Next, RunKey::Next},
    KeyRow {PresenterKey::Enter, KeyAction::StartOnPanel, RunKey::Next, RunKey::Next},
    KeyRow {PresenterKey::End, KeyAction::None, RunKey::End, RunKey::End},
    KeyRow {PresenterKey::M, KeyAction::None, RunKey::Manual, RunKey::ManualRandom},
    KeyRow {PresenterKey::P, KeyAction::PresenterView, {}, {}},
    KeyRow {PresenterKey::H, KeyAction::HideControls, {}, {}},
};

} // namespace

KeyMeaning keyMeaning(PresenterKey key, bool shift)
{
    for (const KeyRow &row : keyTable) {
        if (row.key == key)
            return {row.action, shift ? row.runWithShift : row.run};
    }
    // A key without a row gets KeyAction::None and no run key.
    return {};
}

} // namespace kazumiru
