#pragma once

#include "notation/notation_boxes.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace kazumiru::editor {

// The pair under the cursor as kazumiru-print sets it on paper: its number and question as a
// textbook sets them on a page's line, and its answer as the key has it, in black on white, at
// the size an A4 sheet's width has them in the pane's width.
class PaperPreview : public QWidget
{
    Q_OBJECT
public:
    explicit PaperPreview(QWidget *parent = nullptr);

    // number: 0 for the title pair, which a sheet sets as its heading.
    void setPair(int number, std::vector<MathBox> question, std::vector<MathBox> answer,
                 bool primarySchool);
    QSize sizeHint() const override;
    // Where the question's and the answer's ink stand in the widget, for tests.
    QRectF questionRect() const;
    QRectF answerRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double scale() const; // widget pixels per point of the page
    QRectF sideRect(const std::vector<MathBox> &boxes, double top) const;
    int pairNumber = 0;
    std::vector<MathBox> questionBoxes;
    std::vector<MathBox> answerBoxes;
    bool primary = false;
};

} // namespace kazumiru::editor
