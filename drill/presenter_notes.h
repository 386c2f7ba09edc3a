#pragma once

// What the presenter's view writes under its two panels: where the run stands and how long its
// wait has left. Every front end shows the same texts.
#include "drill/drill_run.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kazumiru {

// What the entry says where no second screen can be had.
inline constexpr std::u16string_view noSecondScreenMessage
    = u"2つ目の画面が見つかりません。\n\n"
      u"発表者ビューは、プロジェクターなどの画面をもう1つつないでから使ってください。";

// "n 問目 ／ 全 m 問", or that no problem is on show.
std::u16string presenterPosition(const RunState &state, bool running);
// "のこり x.x 秒" in a timed wait (rounded up to the tenth), the pause or the manual step as
// it stands, nothing between runs.
std::u16string presenterWait(const Drill &drill, std::int64_t nowMs);

} // namespace kazumiru
