/*
 * Passes a problem file to the caller's callback or, without one, to an editor process that runs
 * on independently of this window.
 */
#include "app/window_edit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace kazumiru {

namespace {

// The editor beside the program, or in the build tree, or on the path.
QString editorProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    // The first executable match wins, so an installed copy beside the program comes before the
    // build tree's.
    for (const QString &candidate :
         {here + u"/kazumiru-edit"_qs, here + u"/../editor/kazumiru-edit"_qs}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return u"kazumiru-edit"_qs;
}

} // namespace

void editProblemFile(QWidget *parent, const QString &path,
                     const std::function<void(const QString &path)> &editor)
{
    // Checked before the callback, so a supplied editor never receives an empty path.
    if (path.isEmpty()) {
        QMessageBox::warning(parent, u"エラー"_qs, u"問題ファイルを選んでください。"_qs);
        return;
    }
    if (editor) {
        editor(path);
        return;
    }
    if (!QProcess::startDetached(editorProgram(), {path}))
        QMessageBox::warning(parent, u"エラー"_qs, u"問題エディタを起動できませんでした。"_qs);
}

} // namespace kazumiru
