#pragma once

#include "panel_renderer.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace kazumiru {

// The display panel: draws what it shows (the header printed on its surface, both panels'
// slots, the large root sign) through the panel renderer, laid out for its current size.
class DisplayPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayPanel(QWidget *parent = nullptr);

    // Prints text with its top-left corner at (x, y) in the panel's pixels.
    void print(const render::HeaderPrint &print);
    void erasePrints();

    using Print = render::HeaderPrint;
    const QList<Print> &prints() const { return shown.header; }
    QString printedText() const; // every print, in order, joined by a line end

    const render::PanelScene &scene() const { return shown; }
    void setDisplay(const DisplayValue &display);
    void setQuestionVisible(bool visible);
    void setRootSignVisible(bool visible);
    void setAnswerVisible(bool visible);
    void setAnswerBlue(bool blue);

    const render::PanelLayout &panelLayout() const { return laidOut; }
    void setPanelLayout(const render::PanelLayout &layout);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    render::PanelScene shown;
    render::PanelLayout laidOut;
};

} // namespace kazumiru
