#pragma once

#include "check/file_check.h"
#include "drill/loaded_file.h"

#include <string>
#include <vector>

namespace kazumiru::check {

// The drill's loaded file as the check reads it: the one place the load's types meet the
// check's. The reason a file that is no text is refused is said in language.
LoadFacts loadFacts(const LoadedFile &loaded, Language language);

// The check of a file the drill loaded.
std::vector<Diagnostic> checkFile(const LoadedFile &loaded, Language language,
                                  const FaceCoverage *faces = nullptr);

// The lines the tables were loaded from: none when the file was not loaded.
std::vector<std::u16string> loadedLines(const LoadedFile &loaded);

} // namespace kazumiru::check
