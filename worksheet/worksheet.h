#pragma once

#include "drill/problem_set.h"
#include "notation/notation_boxes.h"
#include "notation/typesetter.h"
#include "worksheet/sheet_choice.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kazumiru::worksheet {

// Which problems a sheet holds and in what order, as a run chooses them.
struct ProblemChoice
{
    std::optional<std::uint64_t> seed; // the order of a random run from this seed; none: file order
    QString countText = u"すべて"_qs; // read as the count box is read
};

struct SheetProblem
{
    int number = 0; // (1), (2) … in the order of the run
    DisplayValue display; // the question and its answer as the two panels show them
    // The same two lines read as mathematics, for a sheet set as a textbook.
    std::vector<MathBox> questionBoxes;
    std::vector<MathBox> answerBoxes;
};

struct Worksheet
{
    QString title; // the title pair, or the title given in its place
    QString subtitle;
    QString source; // the problem file's name, for the footer
    std::optional<std::uint64_t> seed;
    QList<SheetProblem> problems;
    // From the 小学 folder: a textbook sheet is set in the shapes of the handwriting pupils learn.
    bool primarySchool = false;
};

// The problems a run over the file would show with that choice, typeset for both panels. A
// count beyond the set repeats it from its start, as a run does, up to maxSheetProblems.
Worksheet makeWorksheet(const ProblemFile &file, const ProblemChoice &choice);
// The same from a set as loaded; its tables are read, never changed.
Worksheet makeWorksheet(const ProblemSet &set, const ProblemChoice &choice);

// Whether a problem file lies in the 小学 grade folder.
bool inPrimarySchoolFolder(const QString &path);

enum class LoadError { None, CannotRead, NoProblems, NotText };
struct LoadedSheet
{
    LoadError error = LoadError::None;
    Worksheet sheet;
    NotTextFinding notText; // what the file is, when it is no text
};
// Reads a problem file as the window's load does and makes its sheet. A file that cannot be
// read to its end gives no sheet: a worksheet with problems silently missing is worse than none.
LoadedSheet loadWorksheet(const QString &path, const ProblemChoice &choice);

} // namespace kazumiru::worksheet
