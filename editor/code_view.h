#pragma once

#include "check/file_check.h"

#include <QList>
#include <QPlainTextEdit>

namespace kazumiru::editor {

// The text of a problem file: line numbers and what each line is (題, 問 n, 答 n) in a gutter,
// every finding underlined at its column with its message on hover.
class CodeView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodeView(QWidget *parent = nullptr);

    // The text as typed: toPlainText() would turn a no-break space into a space and a line
    // separator into a line end, and a save would write them so.
    QString rawText() const;

    void setFindings(const QList<check::Diagnostic> &findings);
    const QList<check::Diagnostic> &findings() const { return shown; }
    // The messages of the findings at a 1-based line and column, one to a line.
    QString findingsAt(int line, int column) const;

    void goTo(int line, int column); // 1-based; the column in characters
    int cursorLine() const; // 0-based
    int cursorColumn() const; // 1-based, in characters

    // What the gutter shows for a 0-based line: the title pair, a problem's question or answer,
    // or nothing for a line the program does not read.
    static QString lineMark(int line);
    QWidget *gutter() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Gutter;
    friend class Gutter;
    int gutterWidth() const;
    void paintGutter(QPaintEvent *event);
    void placeGutter();
    void underlineFindings();
    // The text cursor over one character of a 1-based line and column.
    QTextCursor characterAt(int line, int column) const;

    Gutter *gutterWidget;
    QList<check::Diagnostic> shown;
};

} // namespace kazumiru::editor
