#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>

#include <array>

class QTextBlock;
class QTextDocument;

namespace kazumiru::editor {

// Colours what the notation's characters do, line by line as the program reads each one:
// question lines (even) and answer lines (odd) differ only in how "r[" is read. Only what the
// program reads is coloured (its first lines, each up to where the loader cuts it), so that a
// file of millions of lines or a line of a hundred thousand characters costs no more than
// those would.
class NotationHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit NotationHighlighter(QTextDocument *document);

private:
    // The colours of a 0-based line holding text.
    QList<QTextLayout::FormatRange> formatsFor(int line, const QString &text) const;
    void contentsChanged(int position, int removed, int added);
    void highlight(const QTextBlock &block, int line);

    QTextDocument *text;
    std::array<QTextCharFormat, 4> formats; // by TokenKind
    int blocks = 0; // the block count the colours were given for
    bool applying = false;
};

} // namespace kazumiru::editor
