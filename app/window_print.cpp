// Worksheets from the window: the loaded set on paper, as the last run showed it.
#include "app/window_print.h"

#include "drill/drill_run.h"
#include "drill/run_random.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_write_messages.h"
#include "worksheet/sheet_messages.h"
#include "worksheet/sheet_pdf.h"
#include "worksheet/worksheet.h"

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

// A name typed without its ending still opens as a PDF.
QString withPdfEnding(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + u".pdf"_qs : path;
}

} // namespace

QString askSheetPath(QWidget *parent, const QString &suggested)
{
    QString start = suggested;
    for (;;) {
        QFileDialog dialog(parent, printCaption, QFileInfo(start).absolutePath(),
                           u"PDF (*.pdf)"_qs);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(u"pdf"_qs);
        // A platform's dialog may ask about the name as typed, before any ending is added:
        // the question below is about the file that will really be written.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(QFileInfo(start).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString path = withPdfEnding(dialog.selectedFiles().constFirst());
        const QFileInfo chosen(path);
        if (!chosen.exists() && !chosen.isSymLink())
            return path;
        const QMessageBox::StandardButton answer = QMessageBox::question(
            parent, printCaption,
            u"「%1」はもうあります。置き換えますか？"_qs.arg(chosen.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            return path;
        start = path; // back to the dialog, at the name the teacher chose
    }
}

void printLoadedSet(QWidget *parent, const Drill &d, const QString &countText, bool textbook,
                    const std::function<QString(const QString &suggested)> &choosePath)
{
    using namespace worksheet;
    // The load button is disabled during a run, and so is this; a key can still come here.
    if (d.running())
        return;
    if (d.loadedFile().empty()) {
        QMessageBox::warning(parent, u"エラー"_qs, u"問題ファイルを読み込んでください。"_qs);
        return;
    }
    ProblemChoice choice;
    choice.countText = countText;
    // A random sheet gets a seed of its own, printed on it: kazumiru-print --random=SEED makes
    // the same sheet again.
    if (d.lastRunWasRandom())
        choice.seed = timeSeed() % 1000000;
    Worksheet sheet = makeWorksheet(d.problems(), choice);
    sheet.source = QFileInfo(toQString(d.loadedFile())).fileName();
    sheet.primarySchool = inPrimarySchoolFolder(toQString(d.loadedFile()));
    if (sheet.problems.isEmpty()) {
        QMessageBox::warning(parent, u"エラー"_qs,
                             d.problems().problemCount() < 1
                                 ? u"このファイルには問題の対がありません。"_qs
                                 : u"「問題数」の数では、プリントに入れる問題がありません。"_qs);
        return;
    }

    // The dialog would fall back to the working directory for a Documents folder that is not
    // there; the home folder is nearer to what the teacher expects.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested
        = QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath())
              .filePath(QFileInfo(toQString(d.loadedFile())).completeBaseName() + u".pdf"_qs);
    const QString chosen = choosePath ? choosePath(suggested) : askSheetPath(parent, suggested);
    if (chosen.isEmpty())
        return;
    const QString path = withPdfEnding(chosen);
    int pages = 0;
    SheetOptions options;
    options.style = textbook ? SheetStyle::Textbook : SheetStyle::Panel;
    const WriteResult written
        = writeSheets(path, {sheet}, options, {toQString(d.loadedFile())}, &pages);
    if (!written.ok()) {
        QMessageBox::warning(
            parent, u"エラー"_qs,
            writeFailureText(written, shownPath(path), u"PDF"_qs, Language::Japanese));
        return;
    }
    QMessageBox::information(
        parent, printCaption,
        text(SheetMessage::Written, Language::Japanese).arg(shownPath(path)).arg(pages));
}

} // namespace kazumiru
