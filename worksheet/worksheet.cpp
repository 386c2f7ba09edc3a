/*
 * Turns a problem file and a choice of problems into a typeset sheet. loadWorksheet reads the
 * file, returns early on a read error, and otherwise passes the set to makeWorksheet, which walks
 * the table that sheetTable chose. The source name and school flag are filled in afterwards, since
 * makeWorksheet is given no path.
 */
#include "worksheet/worksheet.h"

#include "drill/choices.h"
#include "drill/loaded_file.h"
#include "drill/run_random.h"
#include "notation/panel_number.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kazumiru::worksheet {

Worksheet makeWorksheet(const ProblemFile &file, const ProblemChoice &choice)
{
    ProblemSet set;
    set.load(file);
    return makeWorksheet(set, choice);
}

Worksheet makeWorksheet(const ProblemSet &set, const ProblemChoice &choice)
{
    const SheetTable chosen = sheetTable(set, choice.seed, choice.countText.toStdU16String());
    const LineTable &table = chosen.table;
    const int total = chosen.problems;

    Worksheet sheet;
    sheet.title = toQString(table.lineAt(0));
    sheet.subtitle = toQString(table.lineAt(1));
    sheet.seed = choice.seed;
    for (int number = 1; number <= total; ++number) {
        const std::u16string question = table.lineAt(2 * number);
        const std::u16string answer = table.lineAt(2 * number + 1);
        sheet.problems.append({number, kazumiru::typesetPair(table, number),
                               mathBoxes({question, table.kindAt(2 * number)}, true),
                               mathBoxes({answer, table.kindAt(2 * number + 1)}, false)});
    }
    return sheet;
}

bool inPrimarySchoolFolder(const QString &path)
{
    // Compares only the immediate parent folder's name, so a file in a subfolder of the grade
    // folder gives false.
    return QFileInfo(path).absoluteDir().dirName() == toQString(gradeFolderName(0));
}

LoadedSheet loadWorksheet(const QString &path, const ProblemChoice &choice)
{
    const LoadedFile file = load(openFile(path).get(), QFileInfo(path).fileName());
    if (file.error == ReadError::NotText)
        return {LoadError::NotText, {}, file.file.notText};
    if (file.error != ReadError::None)
        return {LoadError::CannotRead, {}, {}};
    LoadedSheet loaded {LoadError::None, makeWorksheet(file.set, choice), {}};
    loaded.sheet.source = toQString(file.name);
    loaded.sheet.primarySchool = inPrimarySchoolFolder(path);
    // With this error the sheet still carries its title and source.
    if (loaded.sheet.problems.isEmpty())
        loaded.error = LoadError::NoProblems;
    return loaded;
}

} // namespace kazumiru::worksheet
