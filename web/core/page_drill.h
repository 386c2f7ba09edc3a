#pragma once

#include "drill/drill_run.h"
#include "drill/loaded_file.h"

// The page's drill (page_drill.cpp), for the page's sheets and checks of the set it loaded.
namespace kazumiru::web {

const Drill &pageDrill();

// The file the drill loaded, loaded again from the bytes the page put it under, as the
// desktop's check loads a file again from its disk.
LoadedFile reloadLoaded();

// What the page last wrote through kzReceive.
const std::u16string &receivedText();

} // namespace kazumiru::web
