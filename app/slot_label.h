#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kazumiru {

// One slot of the display panel as a control: its text, type, colour and place, under the
// name the design gives it. The panel draws every slot itself through the panel renderer, so
// the label paints nothing; its grid is the renderer's (notation/column_grid.h).
class SlotLabel : public QWidget
{
    Q_OBJECT
public:
    explicit SlotLabel(QWidget *parent = nullptr);

    QString text() const { return content; }
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    QColor textColor() const { return ink; }
    // Size follows the text: the label takes the grid extent of its text and one em of height.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSizing; }
    void setFaceName(const QString &designName); // drawn in its installed substitute
    void setPointSize(double points);

    double columnWidth() const; // pixels of one full-width column
    int lineHeight() const; // the height a size-following label takes
    double textExtent() const; // grid width of the whole text
    // Left edge, in this label's pixels, of the character at index i of its text.
    double cellLeft(int index) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString content;
    QColor ink = Qt::black;
    bool autoSizing = false;
};

} // namespace kazumiru
