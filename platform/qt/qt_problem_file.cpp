/*
 * Offers the core's problem file functions on Qt's types: arguments are converted, the core's
 * function of the same name does the work, and qtTextCodec goes along where text is decoded or
 * measured against it.
 */
#include "platform/qt/qt_problem_file.h"

#include "platform/qt/decoding.h"
#include "platform/qt/qt_text.h"

namespace kazumiru {

ProblemFile parseProblemFile(const QByteArray &bytes)
{
    return parseProblemFile(bytesOf(bytes), qtTextCodec());
}

LoadedFile load(ByteSource *bytes, const QString &name)
{
    return load(bytes, fromQString(name), qtTextCodec());
}

QString keptLine(const QString &text, bool &cut)
{
    return toQString(keptLine(fromQString(text), cut, qtTextCodec()));
}

bool isBlankLine(QStringView line)
{
    return isBlankLine(std::u16string_view(line.utf16(), std::size_t(line.size())));
}

// Counts back from the end, so blank lines between others stay counted: text, blank, text, blank
// gives 3, and all blank gives 0.
qsizetype linesBeforeTrailingBlanks(const QList<QString> &lines)
{
    qsizetype count = lines.size();
    while (count > 0 && isBlankLine(QStringView(lines.at(count - 1))))
        --count;
    return count;
}

NotText recogniseFormat(const QByteArray &start)
{
    return recogniseFormat(bytesOf(start));
}

NotTextFinding findControlCharacter(const QList<QString> &lines)
{
    return findControlCharacter(fromQStringList(lines));
}

} // namespace kazumiru
