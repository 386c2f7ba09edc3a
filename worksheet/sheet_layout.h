#pragma once

#include "panel_drawing.h"
#include "worksheet.h"

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>

#include <optional>

namespace kazumiru::worksheet {

enum class Answers {
    Key, // the answers on pages of their own after the problems
    Beside, // each answer in a column beside its problem
    None,
};

// How a sheet sets its problems: as a textbook sets mathematics, or as the panel shows them.
enum class SheetStyle { Textbook, Panel };

struct SheetOptions
{
    SheetStyle style = SheetStyle::Textbook;
    Answers answers = Answers::Key;
    int columns = 1; // 1 or 2
    QPageSize paper = QPageSize(QPageSize::A4);
    QString title; // replaces every sheet's title pair when not empty
};

// Sizes in points. The main line of a problem is set at 18 pt, which reads at arm's length;
// a problem too wide for its column is shrunk to fit, never cut.
struct SheetMetrics
{
    double mainLine = 18;
    double numberType = 14;
    double titleType = 20;
    double subtitleType = 14;
    double fieldType = 12; // 名前, 日付, 点数
    double footerType = 9;
    QMarginsF margins {42, 36, 42, 36};
    double footerHeight = 20; // inside the bottom margin's line of the content
    double headingHeight = 96; // title, subtitle and the 名前・日付・点数 line
    double keyHeadingHeight = 44;
    double numberWidth = 40; // "(100)" and a little room
    double gutter = 24; // between two columns
    double besideGap = 12; // between a problem and its answer beside it
    double writingRoom = 1.6; // main lines of room under a row for the pupil's working
    double rowGap = 0.7; // main lines between rows where nobody writes
};

// One problem's place: its number, and the panels drawn there (question, answer, or both).
struct PlacedPanel
{
    PanelSide side;
    QRectF target; // where drawPanel (or drawTextbook) puts the panel's used area
    int panelWidth = 0; // the width the panel is laid out at, in its pixels (the textbook's wrap)
};
struct PlacedProblem
{
    int problem = 0; // index into the sheet's problems
    QPointF numberBaseline; // where "(n)" starts, on the main line's baseline
    QList<PlacedPanel> panels;
};

struct SheetPage
{
    int sheet = 0; // index of the worksheet
    bool key = false; // a page of the answer key
    bool heading = false; // the sheet's first page, and every page of its key
    QList<PlacedProblem> problems;
};

// Lays every sheet out on pages: each sheet's problems from a fresh page, row by row in
// reading order, a row never split across pages; then its key, from a fresh page too.
QList<SheetPage> layOut(const QList<Worksheet> &sheets, const SheetOptions &options,
                        const SheetMetrics &metrics = {});

// The area inside the margins, above the footer, in points.
QRectF contentArea(const SheetOptions &options, const SheetMetrics &metrics);

} // namespace kazumiru::worksheet
