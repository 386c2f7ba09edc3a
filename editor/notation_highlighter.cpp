/*
 * Colours the notation in a text document while it is edited, through format ranges on the block
 * layouts, so the text itself is untouched. A contentsChange signal starts a pass over the changed
 * blocks, or on to the last line the program reads when the number of lines has changed. The
 * ranges of a block are worked out afresh from its line number and text, and applied only if they
 * differ. The block count kept from the previous pass shows how many lines came or went.
 */
#include "editor/notation_highlighter.h"

#include "drill/line_table.h"
#include "drill/problem_file.h"
#include "notation/notation_tokens.h"

#include <QTextBlock>
#include <QTextDocument>

namespace kazumiru::editor {

namespace {

// A block the highlighter has coloured, to be cleared once an insertion pushes it past what
// the program reads.
constexpr int colouredState = 1;

} // namespace

NotationHighlighter::NotationHighlighter(QTextDocument *document)
    : QObject(document), text(document)
{
    formats[std::size_t(TokenKind::Exponent)].setForeground(QColor(0x9c, 0x27, 0xb0));
    formats[std::size_t(TokenKind::Exponent)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Fraction)].setForeground(QColor(0x15, 0x65, 0xc0));
    formats[std::size_t(TokenKind::Fraction)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Root)].setForeground(QColor(0x2e, 0x7d, 0x32));
    formats[std::size_t(TokenKind::Root)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Mark)].setForeground(QColor(0xbf, 0x36, 0x0c));
    formats[std::size_t(TokenKind::Mark)].setBackground(QColor(0xff, 0xf0, 0xe0));
    connect(text, &QTextDocument::contentsChange, this, &NotationHighlighter::contentsChanged);
    // The signal tells only of later edits, so text already in the document is coloured by this
    // pass over its full length.
    contentsChanged(0, 0, text->characterCount());
}

QList<QTextLayout::FormatRange> NotationHighlighter::formatsFor(int line,
                                                                const QString &lineText) const
{
    QList<QTextLayout::FormatRange> ranges;
    if (line < 0 || line >= maxFileLines)
        return ranges;
    const QString read = lineText.left(maxLineLength);
    const LineKind kind = classifyLine(read.toStdU16String()).kind;
    if (kind == LineKind::MarkedText)
        ranges.append({0, 1, formats[std::size_t(TokenKind::Mark)]});
    if (kind != LineKind::Notation)
        return ranges;
    for (const NotationToken &token : notationTokens(read.toStdU16String(), line % 2 == 0)) {
        const int at = int(token.index);
        const QTextCharFormat &format = formats[std::size_t(token.kind)];
        // A token covers one character; neighbours in the same format are joined, so exponent
        // tokens at 3 and 4 give the single range {3, 2}.
        if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == at
            && ranges.last().format == format)
            ++ranges.last().length;
        else
            ranges.append({at, 1, format});
    }
    return ranges;
}

void NotationHighlighter::highlight(const QTextBlock &block, int line)
{
    QTextLayout *layout = block.layout();
    const QList<QTextLayout::FormatRange> ranges = formatsFor(line, block.text());
    QTextBlock changed = block;
    // Set before the early return, so the state is right even when the formats stay as they were;
    // -1 is Qt's value for a block without a state.
    changed.setUserState(ranges.isEmpty() ? -1 : colouredState);
    if (layout->formats() == ranges)
        return;
    layout->setFormats(ranges);
    text->markContentsDirty(block.position(), block.length());
}

void NotationHighlighter::contentsChanged(int position, int /*removed*/, int added)
{
    if (applying)
        return;
    // Keeps a change signal raised by the formatting itself from starting a nested pass.
    applying = true;
    const int shift = text->blockCount() - blocks;
    blocks = text->blockCount();
    QTextBlock block = text->findBlock(position);
    // characterCount includes the final paragraph separator: in a count of 10 the last valid
    // position is 9, and looking up 10 would give an invalid block.
    const QTextBlock lastChanged
        = text->findBlock(std::min(position + added, text->characterCount() - 1));
    int line = block.blockNumber();
    // A line's side follows from its number: a line inserted or removed changes every line
    // after it that the program reads.
    const int last = shift != 0 ? maxFileLines - 1 : lastChanged.blockNumber();
    for (; block.isValid() && line <= std::min(last, maxFileLines - 1);
         block = block.next(), ++line)
        highlight(block, line);
    // Lines pushed past what the program reads lose their colours.
    if (shift > 0) {
        // A coloured line was at most number maxFileLines - 1, so after 3 inserted lines it is at
        // most maxFileLines + 2, just inside the loop's bound. For these numbers formatsFor
        // returns nothing, which clears both colours and state.
        block = text->findBlockByNumber(std::max(maxFileLines, lastChanged.blockNumber() + 1));
        for (int n = block.blockNumber(); block.isValid() && n < maxFileLines + shift;
             block = block.next(), ++n) {
            if (block.userState() == colouredState)
                highlight(block, n);
        }
    }
    applying = false;
}

} // namespace kazumiru::editor
