#pragma once

// Worksheets from the window: the loaded set on paper, as the last run showed it.
#include <QString>

#include <functional>

class QWidget;

namespace kazumiru {

class Drill;

// The save dialog for a worksheet: a name typed without ".pdf" gets it before anything is
// checked, and a file already there is replaced only when the teacher says so, asked about
// the very file that will be written. Empty: cancelled.
QString askSheetPath(QWidget *parent, const QString &suggested);

// The loaded set as a worksheet with its key, in the last run's order and the count box's
// count, set as a textbook or as the panel shows it, written where choosePath says (default:
// askSheetPath); what came of it is told in message boxes over parent.
void printLoadedSet(QWidget *parent, const Drill &drill, const QString &countText, bool textbook,
                    const std::function<QString(const QString &suggested)> &choosePath);

} // namespace kazumiru
