#include "file_names.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QProcess>

namespace kazumiru {

namespace {

// The editor beside the program, or in the build tree, or on the path.
QString editorProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {here + u"/kazumiru-edit"_qs, here + u"/../editor/kazumiru-edit"_qs}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return u"kazumiru-edit"_qs;
}

} // namespace

QString MainWindow::fileToEdit() const
{
    const QListWidgetItem *item = File1->currentItem();
    if (item && item->isSelected())
        return absolutePath(listedFolder + u'/' + item->text());
    return drillState->loadedFile();
}

void MainWindow::editFile()
{
    const QString path = fileToEdit();
    if (path.isEmpty()) {
        QMessageBox::warning(this, u"エラー"_qs, u"問題ファイルを選んでください。"_qs);
        return;
    }
    if (services.editFile) {
        services.editFile(path);
        return;
    }
    if (!QProcess::startDetached(editorProgram(), {path}))
        QMessageBox::warning(this, u"エラー"_qs, u"問題エディタを起動できませんでした。"_qs);
}

} // namespace kazumiru
