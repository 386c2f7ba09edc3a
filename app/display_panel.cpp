#include "display_panel.h"

#include <QPainter>

namespace kazumiru {

DisplayPanel::DisplayPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    // Nothing is on display until a file is loaded.
    shown.questionVisible = false;
    shown.answerVisible = false;
    shown.answerBlue = false;
    laidOut = render::panelLayout(QSize(geometry::panelWidth, geometry::panelHeight));
}

void DisplayPanel::print(const render::HeaderPrint &print)
{
    shown.header.append(print);
    update();
}

void DisplayPanel::erasePrints()
{
    if (shown.header.isEmpty())
        return;
    shown.header.clear();
    update();
}

QString DisplayPanel::printedText() const
{
    QStringList texts;
    for (const Print &p : shown.header)
        texts.append(p.text);
    return texts.join(u'\n');
}

void DisplayPanel::setDisplay(const DisplayValue &display)
{
    shown.display = display;
    update();
}

void DisplayPanel::setQuestionVisible(bool visible)
{
    shown.questionVisible = visible;
    update();
}

void DisplayPanel::setRootSignVisible(bool visible)
{
    shown.rootSignVisible = visible;
    update();
}

void DisplayPanel::setAnswerVisible(bool visible)
{
    shown.answerVisible = visible;
    update();
}

void DisplayPanel::setAnswerBlue(bool blue)
{
    shown.answerBlue = blue;
    update();
}

void DisplayPanel::setPanelLayout(const render::PanelLayout &layout)
{
    laidOut = layout;
    update();
}

void DisplayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render::RenderOptions options;
    options.background = palette().color(QPalette::Window);
    render::paintPanel(painter, shown, laidOut, options);
}

} // namespace kazumiru
