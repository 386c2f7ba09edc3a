#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kazumiru {

// The display panel: holds the slot labels and the header printed on its surface, beneath
// every label.
class DisplayPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayPanel(QWidget *parent = nullptr);

    // Prints text with its top-left corner at (x, y) in the panel's pixels.
    void print(const QString &text, double points, int x, int y);
    void erasePrints();

    struct Print
    {
        QString text;
        double points;
        int x;
        int y;
    };
    const QList<Print> &prints() const { return printed; }
    QString printedText() const; // every print, in order, joined by a line end

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Print> printed;
};

} // namespace kazumiru
