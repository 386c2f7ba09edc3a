#include "notation_highlighter.h"

#include "line_table.h"
#include "notation_tokens.h"
#include "problem_file.h"

#include <QTextBlock>

namespace kazumiru::editor {

NotationHighlighter::NotationHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    formats[std::size_t(TokenKind::Exponent)].setForeground(QColor(0x9c, 0x27, 0xb0));
    formats[std::size_t(TokenKind::Exponent)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Fraction)].setForeground(QColor(0x15, 0x65, 0xc0));
    formats[std::size_t(TokenKind::Fraction)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Root)].setForeground(QColor(0x2e, 0x7d, 0x32));
    formats[std::size_t(TokenKind::Root)].setFontWeight(QFont::Bold);
    formats[std::size_t(TokenKind::Mark)].setForeground(QColor(0xbf, 0x36, 0x0c));
    formats[std::size_t(TokenKind::Mark)].setBackground(QColor(0xff, 0xf0, 0xe0));
}

void NotationHighlighter::highlightBlock(const QString &text)
{
    const int line = currentBlock().blockNumber();
    // A line's side follows from its number: an inserted line changes every line after it.
    setCurrentBlockState(line);
    if (line >= maxFileLines)
        return;
    const LineKind kind = classifyLine(text).kind;
    if (kind == LineKind::MarkedText) {
        setFormat(0, 1, formats[std::size_t(TokenKind::Mark)]);
        return;
    }
    if (kind != LineKind::Notation)
        return;
    for (const NotationToken &token : notationTokens(text.toStdU16String(), line % 2 == 0))
        setFormat(int(token.index), 1, formats[std::size_t(token.kind)]);
}

} // namespace kazumiru::editor
