#pragma once

#include "check/file_check.h"
#include "editor/problem_document.h"

#include <QList>
#include <QPlainTextEdit>

#include <limits>
#include <vector>

namespace kazumiru::editor {

// The text of a problem file: line numbers and what each line is (題, 問 n, 答 n) in a gutter,
// every finding underlined at its column with its message on hover.
class CodeView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodeView(QWidget *parent = nullptr);

    // setPlainText, with the gutter made wide enough for the text first.
    void setText(const QString &text);

    // The text as typed, line by line: toPlainText() would turn a no-break space into a space
    // and a line separator into a line end, and a save would write them so. Only the first
    // limit lines are taken, or every line when those after them are blank; the count is the
    // whole text's.
    TextLines lines(qsizetype limit = std::numeric_limits<qsizetype>::max()) const;

    void setFindings(const std::vector<check::Diagnostic> &findings);
    const std::vector<check::Diagnostic> &findings() const { return shown; }
    // The messages of the findings at a 1-based line and column, one to a line.
    QString findingsAt(int line, int column) const;

    void goTo(int line, int column); // 1-based; the column in characters
    int cursorLine() const; // 0-based
    int cursorColumn() const; // 1-based, in characters

    // What the gutter shows for a 0-based line: the title pair, a problem's question or answer,
    // or nothing for a line the program does not read.
    static QString lineMark(int line);
    // The same for a line of the text shown: the blank lines that end it are no lines of the
    // file, so they get no mark either.
    QString markAt(int line) const;
    QWidget *gutter() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Gutter;
    friend class Gutter;
    int gutterWidth(qsizetype lines) const;
    int linesRead() const;
    void paintGutter(QPaintEvent *event);
    void placeGutter(qsizetype lines);
    void underlineFindings();
    // The text cursor over one character of a 1-based line and column.
    QTextCursor characterAt(int line, int column) const;

    void keepCursorLineShaped();

    Gutter *gutterWidget;
    std::vector<check::Diagnostic> shown;
    QTextCursor shapedLine; // follows its block through edits
    bool settingText = false;
};

} // namespace kazumiru::editor
