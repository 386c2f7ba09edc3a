// Worksheets from the window: the loaded set on paper, as the last run showed it.
#include "main_window.h"
#include "run_random.h"
#include "sheet_messages.h"
#include "sheet_pdf.h"
#include "worksheet.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace kazumiru {

namespace {

const QString printCaption = u"プリントを作る（PDF）"_qs;

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

void MainWindow::printSheetDialog()
{
    using namespace worksheet;
    const Drill &d = *drillState;
    // The load button is disabled during a run, and so is this; a key can still come here.
    if (d.running())
        return;
    if (d.loadedFile().isEmpty()) {
        QMessageBox::warning(this, u"エラー"_qs, u"問題ファイルを読み込んでください。"_qs);
        return;
    }
    ProblemChoice choice;
    choice.countText = countText();
    // A random sheet gets a seed of its own, printed on it: kazumiru-print --random=SEED makes
    // the same sheet again.
    if (d.lastRunWasRandom())
        choice.seed = timeSeed() % 1000000;
    Worksheet sheet = makeWorksheet(d.problems(), choice);
    sheet.source = QFileInfo(d.loadedFile()).fileName();
    if (sheet.problems.isEmpty()) {
        QMessageBox::warning(this, u"エラー"_qs,
                             d.problems().lineCount / 2 - 1 < 1
                                 ? u"このファイルには問題の対がありません。"_qs
                                 : u"「問題数」の数では、プリントに入れる問題がありません。"_qs);
        return;
    }

    // The dialog would fall back to the working directory for a Documents folder that is not
    // there; the home folder is nearer to what the teacher expects.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested
        = QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath())
              .filePath(QFileInfo(d.loadedFile()).completeBaseName() + u".pdf"_qs);
    QString path = services.chooseSheetPath
        ? services.chooseSheetPath(suggested)
        : QFileDialog::getSaveFileName(this, printCaption, suggested, u"PDF (*.pdf)"_qs);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_qs; // a name typed without its ending still opens as a PDF
    if (replacesInput(path, {d.loadedFile()})) {
        QMessageBox::warning(
            this, u"エラー"_qs,
            text(SheetMessage::OutputIsInput, Language::Japanese).arg(shownPath(path)));
        return;
    }
    int pages = 0;
    const WriteError error = writeSheets(path, {sheet}, SheetOptions {}, &pages);
    if (error != WriteError::None) {
        QMessageBox::warning(this, u"エラー"_qs,
                             text(messageFor(error), Language::Japanese).arg(shownPath(path)));
        return;
    }
    QMessageBox::information(
        this, printCaption,
        text(SheetMessage::Written, Language::Japanese).arg(shownPath(path)).arg(pages));
}

} // namespace kazumiru
