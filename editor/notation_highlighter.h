#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

namespace kazumiru::editor {

// Colours what the notation's characters do, line by line as the program reads each one:
// question lines (even) and answer lines (odd) differ only in how "r[" is read.
class NotationHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit NotationHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    std::array<QTextCharFormat, 4> formats; // by TokenKind
};

} // namespace kazumiru::editor
