#pragma once

#include "check/tool_language.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string_view>

namespace kazumiru {

// The arguments after the program's name, read before any application object exists: Qt's own
// options ("-platform", "-style") are file names to a tool like any other word. Names are read
// as decodeArguments reads them, so a code page 932 file name given by its bytes is found.
QStringList toolArguments(int argc, char *argv[]);

// Text to a standard stream as UTF-8, whatever the locale.
void writeText(std::FILE *stream, const QString &text);

// "TOOL VERSION", the answer to --version.
QString versionLine(const char *tool);

// Loads Qt's own Japanese texts, so standard buttons and file dialogs speak the windows'
// language. Returns false when the translation is not installed.
bool installQtTranslations();

} // namespace kazumiru
