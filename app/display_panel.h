#pragma once

#include "drill/run_interfaces.h"
#include "notation/notation_boxes.h"
#include "platform/qt/panel_renderer.h"
#include "render/slot_view.h"
#include "render/textbook_panel.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace kazumiru {

// One slot of the panel under the design's name (mon(i), kota(i)), read-only: what the panel
// shows there and where, worked out from its scene and layout when asked. It is no control;
// the panel draws every slot itself.
class PanelSlot
{
public:
    PanelSlot(render::SlotView view, bool panelVisible);

    QString objectName() const; // "mon_0", as the design names the slot
    QString text() const;
    QString faceName() const; // the design's face name
    QString family() const; // the installed face it is drawn in
    double pointSize() const;
    QColor textColor() const;
    // Shown, on a panel that is itself on screen; hidden: not shown, wherever the panel is.
    bool isVisible() const { return view.shown && panelVisible; }
    bool isHidden() const { return !view.shown; }

    QRect geometry() const; // in the panel's pixels
    int x() const { return geometry().x(); }
    int y() const { return geometry().y(); }
    int width() const { return geometry().width(); }
    int height() const { return geometry().height(); }

    double columnWidth() const { return view.column(); } // pixels of one full-width column
    double cellLeft(int index) const { return view.cellLeft(index); }
    double textExtent() const { return view.textExtent(); }

private:
    render::SlotView view;
    bool panelVisible;
};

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
    QList<Print> prints() const { return {shown.header.begin(), shown.header.end()}; }
    QString printedText() const; // every print, in order, joined by a line end

    const render::PanelScene &scene() const { return shown; }
    void setDisplay(const DisplayValue &display);
    void setQuestionVisible(bool visible);
    void setRootSignVisible(bool visible);
    void setAnswerVisible(bool visible);
    void setAnswerBlue(bool blue);

    // "おわり" and the run's count alone on the panel, over whatever it holds; none: off.
    void setEndCard(std::optional<EndCard> card);
    const std::optional<EndCard> &endCard() const { return card; }
    // Where the end card's two lines stand, in the panel's pixels, for its size now.
    QRect endCardTitleRect() const;
    QRect endCardCountRect() const;

    // The two sides set as a textbook sets them, where and as large as the panel shows them,
    // in place of the slots; the lines as boxes, the slots' texts staying what they are.
    bool textbookShown() const { return textbook; }
    void setTextbookShown(bool shown);
    void setTextbookLines(std::vector<MathBox> question, std::vector<MathBox> answer);

    const render::PanelLayout &panelLayout() const { return laidOut; }
    void setPanelLayout(const render::PanelLayout &layout);
    // 大きく表示: each problem as large as the panel allows, sized for the pair on show (its
    // question with its answer), so the question keeps its size when the answer comes.
    void setLargeType(bool on);
    bool largeType() const { return large; }
    void setLargeTypePair(const DisplayValue &pair);

    PanelSlot mon(int index) const; // 0 to 5: the question's lines; 6: the large root sign
    PanelSlot kota(int index) const; // 0 to 5: the answer's lines
    QList<PanelSlot> slotStack() const; // all of them, bottom of the stacking order first

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layOut();

    render::PanelScene shown;
    render::PanelLayout base; // the layout pass's, for the panel's size
    render::PanelLayout laidOut; // what is drawn: the base, or the large type's
    bool large = false;
    DisplayValue largePair;
    std::optional<EndCard> card;
    bool textbook = false;
    render::TextbookLines lines;
};

} // namespace kazumiru
