#pragma once

// A problem file from the window into the editor.
#include <QString>

#include <functional>

class QWidget;

namespace kazumiru {

// Opens the file with editor, by default starting kazumiru-edit on it; an empty path or an
// editor that cannot be started is told in a message box over parent.
void editProblemFile(QWidget *parent, const QString &path,
                     const std::function<void(const QString &path)> &editor);

} // namespace kazumiru
