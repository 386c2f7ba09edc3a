#pragma once

// The drill's problem files on Qt's types, read with the machine's text codec: for the
// window, the tools, the editor and the worksheets, which hold their text as QString.
#include "drill/loaded_file.h"
#include "drill/not_text.h"
#include "drill/problem_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace kazumiru {

ProblemFile parseProblemFile(const QByteArray &bytes);
LoadedFile load(ByteSource *bytes, const QString &name);
QString keptLine(const QString &text, bool &cut);
bool isBlankLine(QStringView line);
qsizetype linesBeforeTrailingBlanks(const QList<QString> &lines);
NotText recogniseFormat(const QByteArray &start);
NotTextFinding findControlCharacter(const QList<QString> &lines);

} // namespace kazumiru
