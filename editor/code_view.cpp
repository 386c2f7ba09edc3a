/*
 * Shows a text with a gutter of line numbers and marks, underlines findings and answers hovers
 * with their messages. setText sizes the gutter and fills the document; setFindings stores a copy
 * of the findings, which the underlines, the gutter's colours and both tooltips then read.
 * Document blocks are counted from 0, while findings count lines and columns from 1, and columns
 * in characters, so positions pass through unitIndex and characterColumn on the way to and from
 * the text. The gutter keeps no state but a pointer to its view, whose blocks, font and findings
 * it uses.
 */
#include "editor/code_view.h"

#include "platform/qt/qt_problem_file.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

namespace kazumiru::editor {

namespace {

constexpr int gutterPadding = 6;

QColor severityColor(check::Severity severity)
{
    switch (severity) {
    case check::Severity::Error:
        return QColor(0xd0, 0x10, 0x10);
    case check::Severity::Warning:
        return QColor(0xe0, 0x8a, 0x00);
    case check::Severity::Note:
        break;
    }
    return QColor(0x30, 0x80, 0xd0);
}

// Index in UTF-16 units of a 1-based column counted in characters.
int unitIndex(const QString &text, int column)
{
    // A surrogate pair is one character but two units: in a text of one pair and "a", column 2
    // gives unit 2. A column past the end gives text.size(), and one below 1 gives 0.
    int unit = 0;
    for (int characters = 1; characters < column && unit < text.size(); ++characters) {
        if (text.at(unit).isHighSurrogate() && unit + 1 < text.size()
            && text.at(unit + 1).isLowSurrogate())
            ++unit;
        ++unit;
    }
    return unit;
}

// The inverse of unitIndex: units before the given one are counted as characters, from 1. A unit
// inside a surrogate pair counts the whole pair, so it gives the column after it.
int characterColumn(const QString &text, int unit)
{
    int characters = 1;
    for (int i = 0; i < unit && i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++characters;
    }
    return characters;
}

} // namespace

class CodeView::Gutter : public QWidget
{
public:
    explicit Gutter(CodeView *owner) : QWidget(owner), view(owner) { }
    QSize sizeHint() const override { return {view->gutterWidth(view->blockCount()), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { view->paintGutter(event); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The gutter and the viewport share their top edge, so the pointer's height serves in
            // both; x is 0 because only the line matters.
            const QTextCursor cursor = view->cursorForPosition(QPoint(0, help->pos().y()));
            const int line = cursor.blockNumber() + 1;
            QStringList messages;
            for (const check::Diagnostic &finding : view->shown) {
                if (finding.line == line)
                    messages.append(QString::fromStdU16String(finding.message));
            }
            if (messages.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), messages.join(u'\n'), this);
            return true;
        }
        return QWidget::event(event);
    }

private:
    CodeView *view;
};

CodeView::CodeView(QWidget *parent) : QPlainTextEdit(parent), gutterWidget(new Gutter(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        // setText places the gutter itself before and after the text changes, so the counts in
        // between are passed over.
        if (!settingText)
            placeGutter(blockCount());
        gutterWidget->update(); // every line after an inserted one changes its mark
    });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        // A scroll moves the pixels already drawn and leaves only the uncovered strip to paint;
        // otherwise the band of the changed rectangle is painted again.
        if (dy != 0)
            gutterWidget->scroll(0, dy);
        else
            gutterWidget->update(0, rect.y(), gutterWidget->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeView::keepCursorLineShaped);
    placeGutter(blockCount());
}

void CodeView::keepCursorLineShaped()
{
    // The text widget shapes a line afresh each time it draws it, and the cursor's blink draws
    // the cursor's line twice a second: a line of a hundred thousand characters would keep a
    // core busy. The cursor's line keeps its shaped glyphs instead.
    const QTextBlock block = textCursor().block();
    // Held as a cursor, not a block number, so lines inserted or removed above do not make this
    // switch off the cache of the wrong line.
    const QTextBlock previous = shapedLine.block();
    if (previous.isValid() && previous != block && previous.layout())
        previous.layout()->setCacheEnabled(false);
    if (block.isValid() && block.layout())
        block.layout()->setCacheEnabled(true);
    shapedLine = QTextCursor(block);
}

QString CodeView::lineMark(int line)
{
    if (line < 0 || line >= maxFileLines)
        return {};
    if (line < 2)
        return QStringLiteral("題");
    return (line % 2 == 0 ? QStringLiteral("問 ") : QStringLiteral("答 "))
        + QString::number(line / 2);
}

int CodeView::linesRead() const
{
    // Counts back from the last block over blank ones. The test of count comes first, so a text of
    // blank lines alone ends at 0 before an invalid block is asked for its text.
    int count = blockCount();
    for (QTextBlock block = document()->lastBlock(); count > 0 && isBlankLine(block.text());
         block = block.previous())
        --count;
    return std::min(count, maxFileLines);
}

QString CodeView::markAt(int line) const
{
    return line < linesRead() ? lineMark(line) : QString();
}

QWidget *CodeView::gutter() const
{
    return gutterWidget;
}

void CodeView::setText(const QString &text)
{
    // The gutter widens with the digits of the line count, and a change of width lays every
    // line out again: widened before the lines arrive, a long text is laid out once.
    placeGutter(text.count(u'\n') + 1);
    settingText = true; // it empties the text first, and the gutter would narrow meanwhile
    setPlainText(text);
    settingText = false;
    // The first guess counted only line feeds; the document's own block count settles the width.
    placeGutter(blockCount());
}

// Must agree with the layout in paintGutter: one padding before the number and two between number
// and mark. Room for three digits is the least, so the width holds still up to 999 lines; 12345
// lines take five.
int CodeView::gutterWidth(qsizetype lines) const
{
    const QFontMetrics metrics(font());
    const int digits = int(QString::number(std::max<qsizetype>(1, lines)).size());
    return gutterPadding * 3 + metrics.horizontalAdvance(u'9') * std::max(3, digits)
        + metrics.horizontalAdvance(QStringLiteral("答 100"));
}

void CodeView::placeGutter(qsizetype lines)
{
    const int width = gutterWidth(lines);
    // The margin keeps the text clear of the gutter, which lies over that same strip: both need
    // the same width.
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    gutterWidget->setGeometry(area.left(), area.top(), width, area.height());
}

void CodeView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutter(blockCount());
}

void CodeView::paintGutter(QPaintEvent *event)
{
    QPainter painter(gutterWidget);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    const QFontMetrics metrics(font());
    // The same digit count as in gutterWidth, or the numbers would run into the marks.
    const int numberWidth = metrics.horizontalAdvance(u'9')
        * std::max(3, int(QString::number(std::max(1, blockCount())).size()));
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset turns it into the viewport's, which
    // the gutter shares vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const bool finalEmpty = document()->lastBlock().text().isEmpty() && blockCount() > 1;
    // Taken once before the loop, as it walks back over the blank lines at the end.
    const int read = linesRead();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        const int n = block.blockNumber();
        // The empty block after a final line end is no line of the file.
        const bool isLine = !(finalEmpty && block == document()->lastBlock());
        if (block.isVisible() && isLine && top + height >= event->rect().top()) {
            bool hasError = false;
            bool hasWarning = false;
            for (const check::Diagnostic &finding : std::as_const(shown)) {
                if (finding.line != n + 1)
                    continue;
                hasError = hasError || finding.severity == check::Severity::Error;
                hasWarning = hasWarning || finding.severity == check::Severity::Warning;
            }
            const QRect numberBox(gutterPadding, top, numberWidth, metrics.height());
            // Lines past those read keep their number, in a paler colour, but get no mark.
            painter.setPen(n < read ? palette().color(QPalette::Text)
                                    : palette().color(QPalette::PlaceholderText));
            painter.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(n + 1));
            const QRect markBox(numberBox.right() + gutterPadding * 2, top,
                                gutterWidget->width() - numberBox.right() - gutterPadding * 2,
                                metrics.height());
            // An error outranks a warning on the same line, and a note changes no colour.
            // Otherwise answers are blue, and questions and both title lines dark.
            if (hasError || hasWarning)
                painter.setPen(
                    severityColor(hasError ? check::Severity::Error : check::Severity::Warning));
            else
                painter.setPen(n % 2 == 0 || n < 2 ? QColor(0x20, 0x20, 0x20)
                                                   : QColor(0x10, 0x40, 0xc0));
            painter.drawText(markBox, Qt::AlignLeft | Qt::AlignVCenter,
                             n < read ? lineMark(n) : QString());
        }
        block = block.next();
        top += height;
    }
}

// Gives a null cursor when the line does not exist, and a cursor without selection on an empty
// line; callers test for both.
QTextCursor CodeView::characterAt(int line, int column) const
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return {};
    QTextCursor cursor(block);
    const QString text = block.text();
    const int unit = unitIndex(text, column);
    if (text.isEmpty())
        return cursor;
    // A finding past the last character (a line cut at its end) marks the last one.
    const int start = std::min(unit, int(text.size()) - 1);
    // The selection takes both halves of a surrogate pair: starting at unit 4 it ends at 6, where
    // a plain character ends at 5.
    const int end
        = start + 1 < text.size() && text.at(start).isHighSurrogate() ? start + 2 : start + 1;
    cursor.setPosition(block.position() + start);
    cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    return cursor;
}

TextLines CodeView::lines(qsizetype limit) const
{
    TextLines split;
    const QTextDocument *text = document();
    // The empty block after a final line end is no line; an empty text has none.
    split.count = text->blockCount();
    // A block's length includes its separator, so 1 means empty. "a" with a line end makes two
    // blocks: count becomes 1 and finalLineEnd true. An empty text has one block, so count becomes
    // 0 and finalLineEnd stays false.
    if (text->lastBlock().length() == 1) {
        split.finalLineEnd = split.count > 1;
        --split.count;
    }
    qsizetype taken = std::min(limit, split.count);
    // Blank lines that end the text are none of the file's lines: when all the lines after
    // the limit are blank, they are taken too, so that they are known as blank.
    if (taken < split.count) {
        QTextBlock block = text->lastBlock();
        if (text->blockCount() > split.count)
            block = block.previous(); // the empty block after a final line end
        qsizetype filled = split.count;
        while (filled > taken && isBlankLine(block.text())) {
            block = block.previous();
            --filled;
        }
        if (filled == taken)
            taken = split.count;
    }
    split.lines.reserve(taken);
    for (QTextBlock block = text->begin(); split.lines.size() < taken; block = block.next())
        split.lines.append(block.text());
    return split;
}

void CodeView::setFindings(const std::vector<check::Diagnostic> &findings)
{
    // Stored first, since underlineFindings and the gutter's painting read shown.
    shown = findings;
    underlineFindings();
    gutterWidget->update();
}

void CodeView::underlineFindings()
{
    QList<QTextEdit::ExtraSelection> selections;
    for (const check::Diagnostic &finding : std::as_const(shown)) {
        // The summary says something of the whole file, not of a character.
        if (finding.severity == check::Severity::Note && finding.line == 1 && finding.column == 1)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = characterAt(finding.line, finding.column);
        if (selection.cursor.isNull() || !selection.cursor.hasSelection())
            continue;
        selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        selection.format.setUnderlineColor(severityColor(finding.severity));
        selections.append(selection);
    }
    // Replaces the whole earlier list, so an empty one clears the underlines.
    setExtraSelections(selections);
}

QString CodeView::findingsAt(int line, int column) const
{
    QStringList messages;
    for (const check::Diagnostic &finding : shown) {
        if (finding.line != line)
            continue;
        const QTextCursor marked = characterAt(finding.line, finding.column);
        if (marked.isNull())
            continue;
        const QTextBlock block = marked.block();
        const int from = characterColumn(block.text(), marked.selectionStart() - block.position());
        const int to = characterColumn(block.text(), marked.selectionEnd() - block.position());
        // The end is exclusive: a finding on column 3 answers for column 3 only. On an empty line
        // from and to are both 1, and the max still gives it column 1 to hover on.
        if (column >= from && column < std::max(to, from + 1))
            messages.append(QString::fromStdU16String(finding.message));
    }
    return messages.join(u'\n');
}

bool CodeView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // cursorForPosition expects viewport coordinates, which lie a gutter's width to the right
        // of the view's own.
        const QPoint at = viewport()->mapFromGlobal(help->globalPos());
        QTextCursor cursor = cursorForPosition(at);
        // cursorForPosition gives the nearest gap between characters: take the character
        // whose cell holds the pointer.
        const QRect caret = cursorRect(cursor);
        if (at.x() < caret.x() && cursor.positionInBlock() > 0)
            cursor.movePosition(QTextCursor::PreviousCharacter);
        const QString text = cursor.block().text();
        const QString messages
            = findingsAt(cursor.blockNumber() + 1, characterColumn(text, cursor.positionInBlock()));
        if (messages.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), messages, viewport());
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CodeView::goTo(int line, int column)
{
    // A line below 1 goes to the first line; one past the end leaves the cursor where it was.
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // The block's length counts its separator, so length - 1 is the end of the line, and a column
    // too far right stops there.
    cursor.setPosition(block.position()
                       + std::min(unitIndex(block.text(), column), block.length() - 1));
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

int CodeView::cursorLine() const
{
    // Counted from 0, unlike the line goTo takes: add 1 to return to the same place.
    return textCursor().blockNumber();
}

int CodeView::cursorColumn() const
{
    const QTextCursor cursor = textCursor();
    return characterColumn(cursor.block().text(), cursor.positionInBlock());
}

} // namespace kazumiru::editor
