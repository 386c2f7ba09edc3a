#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kazumiru {

// A label that draws its text on a column grid: every full-width character centred in a cell
// one column wide, every half-width one in half a cell. A column is one em of the label's
// type, so slots of any face line up column by column, as the typesetters count them.
class SlotLabel : public QWidget
{
    Q_OBJECT
public:
    explicit SlotLabel(QWidget *parent = nullptr);

    QString text() const { return content; }
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    QColor textColor() const { return ink; }
    void setOpaque(const QColor &background); // the main lines hide what lies beneath them
    // Size follows the text: the label takes the grid extent of its text and one em of height.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSizing; }
    void setFaceName(const QString &family);
    void setPointSize(double points);

    double columnWidth() const; // pixels of one full-width column
    int lineHeight() const; // the height a size-following label takes
    double textExtent() const; // grid width of the whole text
    // Left edge, in this label's pixels, of the character at index i of its text.
    double cellLeft(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString content;
    QColor ink = Qt::black;
    QColor fill;
    bool autoSizing = false;
};

} // namespace kazumiru
